#pragma once

#include <QString>

namespace tarnwell {

// Knows the conversion kinds of the product and builds the objects each kind needs.
class TSessionObjectFactory {
public:
    virtual ~TSessionObjectFactory() = default;

    // True when the file's extension (with the dot, compared exactly) is a session extension.
    virtual bool IsSessionFile(const QString& fileName) const = 0;
};

} // namespace tarnwell
