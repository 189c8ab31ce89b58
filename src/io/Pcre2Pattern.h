#pragma once

#include <cstdint>
#include <memory>
#include <QStringView>

namespace tarnwell {

// One compiled Perl-compatible regular expression over UTF-16 text. Compiled (and, where the
// platform allows, JIT-compiled) once; matching allocates nothing. Without options \d, \s and \w
// have their ASCII meaning and the match is case-sensitive.
class TPcre2Pattern {
public:
    // Raises when the pattern does not compile: a fault of the program, never of the data.
    explicit TPcre2Pattern(QStringView pattern, std::uint32_t options = 0);
    ~TPcre2Pattern();
    TPcre2Pattern(TPcre2Pattern&&) noexcept;
    TPcre2Pattern& operator=(TPcre2Pattern&&) noexcept;

    struct TSpan {
        qsizetype Start = 0;
        qsizetype End = 0;
    };

    // True when the pattern matches somewhere in subject; span, when given, receives the
    // leftmost match.
    bool Match(QStringView subject, TSpan* span = nullptr) const;

private:
    struct TCodeDeleter {
        void operator()(void* code) const;
    };
    std::unique_ptr<void, TCodeDeleter> code_;
    bool jit_ = false;
};

} // namespace tarnwell
