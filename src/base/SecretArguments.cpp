/*
 * Recognizes name=value arguments whose name is a password parameter and overwrites their values
 * in argv; IsSecretArgument decides which ones WipeSecretArguments zeroes.
 */
#include "base/SecretArguments.h"

#include <cstring>
#include <strings.h>

namespace tarnwell {

bool IsSecretArgument(const char* argument) {
    if (argument == nullptr) {
        return false;
    }
    const char* equals = std::strchr(argument, '=');
    if (equals == nullptr) {
        return false;
    }
    static constexpr char kSuffix[] = "password";
    constexpr std::size_t kSuffixLength = sizeof(kSuffix) - 1;
    const auto nameLength = static_cast<std::size_t>(equals - argument);
    if (nameLength < kSuffixLength ||
        strncasecmp(equals - kSuffixLength, kSuffix, kSuffixLength) != 0) {
        return false;
    }
    // The match must be a whole word. "pg_password=x" has nameLength 11 and '_' at index 2, so it
    // counts; "mypassword=x" has 'y' there, so it does not.
    return nameLength == kSuffixLength || argument[nameLength - kSuffixLength - 1] == '_';
}

void WipeSecretArguments(int argc, char** argv) {
    // Index 0, the program name, is never checked.
    for (int i = 1; i < argc; ++i) {
        if (!IsSecretArgument(argv[i])) {
            continue;
        }
        char* value = std::strchr(argv[i], '=') + 1;
        // Through a volatile pointer, so that the compiler keeps stores it cannot see read.
        volatile char* byte = value;
        for (std::size_t n = std::strlen(value); n > 0; --n) {
            *byte++ = '\0';
        }
    }
}

} // namespace tarnwell
