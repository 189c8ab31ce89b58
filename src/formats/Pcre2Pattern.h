#pragma once

#include <cstdint>
#include <memory>
#include <QStringView>

namespace tarnwell {

// One compiled Perl-compatible regular expression over UTF-16 text. Compiled (and, where the
// platform allows, JIT-compiled) once; matching allocates nothing. Without options \d, \s and \w
// have their ASCII meaning and the match is case-sensitive.
class Pcre2Pattern {
public:
    // Raises when the pattern does not compile: a fault of the program, never of the data.
    explicit Pcre2Pattern(QStringView pattern, std::uint32_t options = 0);
    ~Pcre2Pattern();
    Pcre2Pattern(Pcre2Pattern&&) noexcept;
    Pcre2Pattern& operator=(Pcre2Pattern&&) noexcept;

    struct Span {
        qsizetype Start = 0;
        qsizetype End = 0;
    };

    // True when the pattern matches somewhere in subject; span, when given, receives the
    // leftmost match.
    bool Match(QStringView subject, Span* span = nullptr) const;

private:
    struct CodeDeleter {
        void operator()(void* code) const;
    };
    std::unique_ptr<void, CodeDeleter> code_;
    bool jit_ = false;
};

} // namespace tarnwell
