#include "formats/Pcre2Pattern.h"

#include "base/Exception.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace tarnwell {

namespace {

pcre2_code* Code(void* code) {
    return static_cast<pcre2_code*>(code);
}

template <auto Free> struct TFreeWith {
    template <class T> void operator()(T* object) const { Free(object); }
};

// What one thread needs to match: the match block, large enough for the whole-match offsets
// that callers ask for, and a JIT stack of its own (much cheaper per match than the default one
// that JIT code sets up on each call). Made once, so matching allocates nothing.
struct MatchResources {
    MatchResources() {
        if (Context && Stack) {
            pcre2_jit_stack_assign(Context.get(), nullptr, Stack.get());
        }
    }

    std::unique_ptr<pcre2_match_data, TFreeWith<pcre2_match_data_free>> Data{
        pcre2_match_data_create(1, nullptr)};
    std::unique_ptr<pcre2_jit_stack, TFreeWith<pcre2_jit_stack_free>> Stack{
        pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr)};
    std::unique_ptr<pcre2_match_context, TFreeWith<pcre2_match_context_free>> Context{
        pcre2_match_context_create(nullptr)};
};

const MatchResources& ThreadResources() {
    thread_local const MatchResources resources;
    return resources;
}

} // namespace

void Pcre2Pattern::CodeDeleter::operator()(void* code) const {
    pcre2_code_free(Code(code));
}

Pcre2Pattern::Pcre2Pattern(QStringView pattern, std::uint32_t options) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                              static_cast<PCRE2_SIZE>(pattern.size()), options, &errorCode,
                              &errorOffset, nullptr));
    if (!code_) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof(message) / sizeof(message[0]));
        throw Exception(QStringLiteral("Invalid regular expression ") + pattern.toString() +
                        QStringLiteral(" at ") + QString::number(errorOffset) +
                        QStringLiteral(": ") +
                        QString::fromUtf16(reinterpret_cast<const char16_t*>(message)));
    }
    // Without JIT support the interpreter matches alike, only slower.
    jit_ = pcre2_jit_compile(Code(code_.get()), PCRE2_JIT_COMPLETE) == 0;
}

Pcre2Pattern::~Pcre2Pattern() = default;
Pcre2Pattern::Pcre2Pattern(Pcre2Pattern&&) noexcept = default;
Pcre2Pattern& Pcre2Pattern::operator=(Pcre2Pattern&&) noexcept = default;

bool Pcre2Pattern::Match(QStringView subject, Span* span) const {
    const MatchResources& resources = ThreadResources();
    pcre2_match_data* data = resources.Data.get();
    // An empty view may carry no data pointer; PCRE2 wants one.
    static const char16_t empty = 0;
    const auto* text = subject.isEmpty() ? &empty : subject.utf16();
    const auto match = jit_ ? pcre2_jit_match : pcre2_match;
    const int rc =
        match(Code(code_.get()), reinterpret_cast<PCRE2_SPTR>(text),
              static_cast<PCRE2_SIZE>(subject.size()), 0, 0, data, resources.Context.get());
    // Below 0: no match, or a resource limit, which patterns as small as ours never reach.
    if (rc < 0) {
        return false;
    }
    if (span) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        span->Start = static_cast<qsizetype>(ovector[0]);
        span->End = static_cast<qsizetype>(ovector[1]);
    }
    return true;
}

} // namespace tarnwell
