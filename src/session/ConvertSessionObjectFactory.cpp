/*
 * Builds the objects of a conversion session. A registry shared by every factory maps class names
 * to creators that take TSessionClassArgs. An extension map gives a session file's convert type,
 * and file settings are kept per convert type. Four role-keyed makers create the source and
 * destination option blocks, and the set and item-map builders choose their classes from the
 * session's shape. NewSession makes the session through the registry and gives it its file
 * setting, and LoadSession also checks the file's section before loading it.
 */
#include "session/ConvertSessionObjectFactory.h"

#include "base/Exception.h"
#include "base/MyIniFile.h"
#include "session/ConvertShape.h"
#include "session/ConvertTypeOptions.h"
#include "session/DataConvertModel.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceOptionsItem.h"
#include "session/SourceSetOptions.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// A function-local static is built on first use, and every factory instance shares it.
QHash<QString, TConvertSessionObjectFactory::TArgsCreator>& ArgsCreators() {
    static QHash<QString, TConvertSessionObjectFactory::TArgsCreator> creators;
    return creators;
}

} // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory()
    : sourceOptions_(u"Source"_s, u"SourceOptions"_s),
      sourceSetChoice_(u"Source"_s, u"SourceSetChoiceOptions"_s),
      destOptions_(u"Dest"_s, u"DestOptions"_s),
      destSetContain_(u"Dest"_s, u"DestSetContainOptions"_s) {}

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

// Creating any class by name fails with ThrowUnknownClass until RegisterClasses has run.
void TConvertSessionObjectFactory::Initialize() {
    RegisterExtensions();
    RegisterFileSettings();
    RegisterClasses();
}

void TConvertSessionObjectFactory::RegisterClassWithArgs(const QString& className,
                                                         TArgsCreator creator) {
    // A second registration under the same name replaces the first creator.
    ArgsCreators().insert(className, std::move(creator));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::CreateClassWithArgs(const QString& className,
                                                  const TSessionClassArgs& args) {
    const auto found = ArgsCreators().constFind(className);
    if (found == ArgsCreators().constEnd()) {
        ThrowUnknownClass(className);
    }
    return found.value()(args);
}

// The suffix is the text after the last dot, so "a.b.cvt" is looked up as ".cvt". A name without a
// suffix is never a session file.
bool TConvertSessionObjectFactory::IsSessionFile(const QString& fileName) const {
    const QString suffix = QFileInfo(fileName).suffix();
    return !suffix.isEmpty() && extensionMap_.contains(u'.' + suffix);
}

QString TConvertSessionObjectFactory::GetConvertTypeByExt(const QString& extension) const {
    // An unknown extension gives an empty convert type.
    return extensionMap_.value(extension);
}

TSessionFileSetting TConvertSessionObjectFactory::GetFileSetting(const QString& convertType) const {
    // An unknown convert type gives a default-constructed setting.
    return fileSettings_.value(convertType);
}

QString TConvertSessionObjectFactory::QualifiedClassName(const QString& name) {
    // "Foo" gives "UFoo.TFoo".
    return u"U"_s + name + u".T"_s + name;
}

QString TConvertSessionObjectFactory::GetSourceClassName(const QString& kind,
                                                         const QString& role) const {
    // The set role is tried first. Any role other than the block's own role and the set role goes
    // to ThrowRowLookup.
    if (role == sourceSetChoice_.Role()) {
        return sourceSetChoice_.ClassName(kind);
    }
    if (role != sourceOptions_.Role()) {
        ThrowRowLookup(u"Source"_s, u"TryGetValue False"_s, kind, role);
    }
    return sourceOptions_.ClassName(kind);
}

QString TConvertSessionObjectFactory::GetDestClassName(const QString& kind,
                                                       const QString& role) const {
    if (role == destSetContain_.Role()) {
        return destSetContain_.ClassName(kind);
    }
    if (role != destOptions_.Role()) {
        ThrowRowLookup(u"Dest"_s, u"TryGetValue False"_s, kind, role);
    }
    return destOptions_.ClassName(kind);
}

std::unique_ptr<TSourceOptions>
TConvertSessionObjectFactory::NewSourceOptions(const QString& kind,
                                               const SessionSides& sides) const {
    return sourceOptions_.Create(kind, sides);
}

std::unique_ptr<TSourceSetChoiceOptions>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& kind,
                                                        const SessionSides& sides) const {
    return sourceSetChoice_.Create(kind, sides);
}

std::unique_ptr<TDestOptions>
TConvertSessionObjectFactory::NewDestOptions(const QString& kind, const SessionSides& sides) const {
    return destOptions_.Create(kind, sides);
}

std::unique_ptr<TDestSetContainOptions>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& kind,
                                                       const SessionSides& sides) const {
    return destSetContain_.Create(kind, sides);
}

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options,
                                                  const SessionSides& sides) const {
    const ConvertShape shape = ShapeOf(options, u"NewSourceSetOptions"_s);
    // The set holds the block of its kind, made by the same factory by its role.
    const QString kind = TConvertTypeOptions::BaseType(options.SourceType);
    auto source = std::make_unique<SourceOptionsItem>(NewSourceOptions(kind, sides));
    // Only OneToOne gets a single-item set. NToOne and NToN get an N-item set whose set type
    // follows the shape, together with the choice options.
    if (shape == ConvertShape::OneToOne) {
        return std::make_unique<T1ItemSourceSetOptions>(kind, std::move(source));
    }
    return std::make_unique<TNItemSourceSetOptions>(kind, SetTypeOf(shape), std::move(source),
                                                    NewSourceSetChoiceOptions(kind, sides));
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options,
                                                const SessionSides& sides) const {
    const ConvertShape shape = ShapeOf(options, u"NewDestSetOptions"_s);
    const QString kind = TConvertTypeOptions::BaseType(options.DestType);
    // OneToOne and NToOne both write one destination item. Only NToN gets an N-item set with its
    // contain options.
    if (shape != ConvertShape::NToN) {
        return std::make_unique<T1ItemDestSetOptions>(kind, NewDestOptions(kind, sides));
    }
    return std::make_unique<TNItemDestSetOptions>(kind, NewDestOptions(kind, sides),
                                                  NewDestSetContainOptions(kind, sides));
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options,
                                                const SessionSides& sides) const {
    // OneToOne and NToOne return from inside the switch, and NToN falls through to the code after
    // it.
    switch (ShapeOf(options, u"NewItemMapOptions"_s)) {
    case ConvertShape::OneToOne:
        return std::make_unique<T1To1ItemMapOptions>();
    case ConvertShape::NToOne:
        return std::make_unique<TNTo1ItemMapOptions>();
    case ConvertShape::NToN:
        break;
    }
    auto map = std::make_unique<TNToNItemMapOptions>();
    // Missing destination tables are created on the target side.
    if (sides.Target != nullptr) {
        map->DestSide().Bind(sides.Target);
    }
    return map;
}

std::unique_ptr<TTaskSession>
TConvertSessionObjectFactory::NewSession(const TConvertTypeOptions& options,
                                         const SessionSides& sides) {
    TSessionClassArgs args;
    args.Options = &options;
    args.Factory = this;
    args.Sides = sides;
    // The registered creator for this name decides the concrete class. It receives the options,
    // this factory and the sides.
    std::unique_ptr<TObject> made = CreateClassWithArgs(u"TConvertSession"_s, args);
    auto* session = dynamic_cast<TTaskSession*>(made.get());
    if (session == nullptr) {
        throw InternalError(u"Cast Error: TObject to TTaskSession, Real type: TConvertSession"_s);
    }
    // Ownership moves only after the cast has succeeded. On a failed cast, made still owns the
    // object and destroys it as the exception leaves.
    made.release();
    std::unique_ptr<TTaskSession> owned(session);
    // The setting is looked up by the convert type, so an unregistered type gets the default
    // setting.
    owned->SetFileSetting(GetFileSetting(options.ConvertType));
    owned->SetKeepsRecentList(keepsRecentLists_);
    return owned;
}

std::unique_ptr<TTaskSession> TConvertSessionObjectFactory::LoadSession(const QString& fileName,
                                                                        const SessionSides& sides) {
    std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::TryLoad(fileName);
    if (!options) {
        // A file whose section cannot be found takes its kind from its extension.
        const QString suffix = QFileInfo(fileName).suffix();
        // A file without an extension gets an empty convert type.
        options = TConvertTypeOptions::CreateFromConvertType(
            suffix.isEmpty() ? QString() : GetConvertTypeByExt(u'.' + suffix));
    }
    std::unique_ptr<TTaskSession> session = NewSession(*options, sides);
    // Without its section every option would load empty, and the run would fail later on a
    // table without a name.
    if (const QString section = session->Section();
        !TMyIniFile(TDataConvertModel::LoadPath(fileName)).SectionExists(section)) {
        throw Exception(u"The session file "_s + fileName + u" has no ["_s + section +
                        u"] section."_s);
    }
    session->LoadFromFile(fileName);
    return session;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExecutor(const QString& /*fileName*/) {
    // The file name is ignored, and the executor is made with empty arguments.
    return CreateClassWithArgs(u"TConvertSessionExecutor"_s, {});
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewLogOutputer(const QString& /*sessionFile*/,
                                             const QString& logFile) {
    TSessionClassArgs args;
    // Only the log file name reaches the outputer's creator.
    args.FileName = logFile;
    return CreateClassWithArgs(u"TLogConvertOutputer"_s, args);
}

} // namespace tarnwell
