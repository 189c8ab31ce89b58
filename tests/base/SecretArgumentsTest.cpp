/*
 * Tests which command-line arguments count as secret, and that wiping them blanks only their
 * values in place. IsSecretArgument looks at one C string. WipeSecretArguments overwrites the argv
 * strings where they already lie in memory.
 */
#include "base/SecretArguments.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwell {
namespace {

TEST(SecretArgumentsTest, PasswordParametersAreSecretWhateverTheirCase) {
    const struct {
        const char* argument;
        bool secret;
    } cases[] = {
        {"pg_password=x", true},
        {"oracle_password=", true},
        {"DB2_PASSWORD=x", true},
        {"password=x", true},
        {"Password=a=b", true},
        {"pg_username=password", false},
        {"passwordx=1", false},
        {"mypassword=1", false},
        {"pg_password", false},
        {"session=password=", false},
        {"", false},
    };
    // An argument is secret when the name before its first '=' is password or ends in _password,
    // in any case. The '=' must be present, and the word password later in the text does not
    // count.
    for (const auto& c : cases) {
        EXPECT_EQ(IsSecretArgument(c.argument), c.secret) << c.argument;
    }
    EXPECT_FALSE(IsSecretArgument(nullptr));
}

TEST(SecretArgumentsTest, WipingLeavesTheNamesAndEveryOtherArgument) {
    // One block as the kernel lays out a process's arguments: each ends with a zero byte.
    const std::string layout = std::string("tarnwell\0pg_password=s3cret\0pg_username=u\0"
                                           "db2_password=\0PASSWORD=a=b\0",
                                           69);
    std::vector<char> block(layout.begin(), layout.end());
    std::vector<char*> argv;
    // Each argument starts just after the zero byte that ends the one before it, so stepping by
    // strlen plus one finds the five start addresses.
    for (std::size_t i = 0; i < block.size(); i += std::strlen(&block[i]) + 1) {
        argv.push_back(&block[i]);
    }
    ASSERT_EQ(argv.size(), 5u);
    WipeSecretArguments(static_cast<int>(argv.size()), argv.data());
    // Each secret value is overwritten with zero bytes of the same length, so the block stays 69
    // bytes long. For example, PASSWORD=a=b loses all three bytes after its first '='.
    const std::string expected("tarnwell\0pg_password=\0\0\0\0\0\0\0pg_username=u\0"
                               "db2_password=\0PASSWORD=\0\0\0\0",
                               69);
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);
}

} // namespace
} // namespace tarnwell
