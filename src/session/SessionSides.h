#pragma once

namespace tarnwell {

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The database sides the option blocks of a session are made for: the source they read from
// (with its convert objects) and the target they load. None is owned; a side left empty makes
// blocks that raise their "no database" error when they need it.
struct SessionSides {
    TDBObjectFactory* Source = nullptr;
    TDBConvertObjectFactory* SourceConvert = nullptr;
    TDBObjectFactory* Target = nullptr;
};

} // namespace tarnwell
