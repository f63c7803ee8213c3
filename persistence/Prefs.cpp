#include "persistence/Prefs.h"

#include "persistence/AssertMessages.h"
#include "persistence/PersistenceTestSeams.h"
#include "persistence/RegularFile.h"
#include "persistence/vyoPrefs.h"
#include "platform/AssertReporter.h"
#include "platform/CheckedFile.h"
#include "platform/MacRoman.h"
#include "platform/Picture.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace vy::Prefs {

namespace {

struct State
{
    // Why the preferences folder could not be made the last time it was asked for.
    int folderError = 0;
    std::shared_ptr<Preferences> current;
    std::shared_ptr<Preferences> prior;
};

State& S()
{
    static State state;
    return state;
}

const QString kFolderName = QStringLiteral("Voyent Zozovo Vor prefs");
const QString kFileName = QStringLiteral("preferences");

bool IsNil(const QVariant& value)
{
    if (!value.isValid())
        return true;
    if (value.canConvert<DictionaryPtr>() && value.typeId() == qMetaTypeId<DictionaryPtr>())
        return !value.value<DictionaryPtr>();
    if (value.typeId() == qMetaTypeId<PreferencePtr>())
        return !value.value<PreferencePtr>();
    return false;
}

// Objects the store has no entry for, as opposed to plain values of a kind it
// does not know.
bool IsObject(const QVariant& value)
{
    const int type = value.typeId();
    if (type == qMetaTypeId<PicturePtr>() || type == QMetaType::QImage || type == QMetaType::QPixmap)
        return true;
    const auto flags = value.metaType().flags();
    return flags.testAnyFlags(QMetaType::PointerToQObject | QMetaType::IsPointer | QMetaType::SharedPointerToQObject
        | QMetaType::WeakPointerToQObject | QMetaType::TrackingPointerToQObject);
}

// The user's configuration folder, which holds the preferences folder.
QString BaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The store's value for the key, or the default when the store or key is missing.
QVariant Get(const std::shared_ptr<Preferences>& store, const QString& key, const QVariant& fallback)
{
    if (!store || !store->HasKey(key))
        return fallback;
    return store->Value(key);
}

// Why there is no preferences folder to write into, in plain words.
QString FolderFailure()
{
    const QString base = BaseFolder();
    if (base.isEmpty())
        return SystemErrorText(ENOENT);
    const QString folder = QDir(base).filePath(kFolderName);
    const QFileInfo info(folder);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("\"%1\" is a link to an item that no longer exists").arg(folder);
    if (info.exists())
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    return QStringLiteral("The folder \"%1\" could not be made (%2)").arg(folder, SystemErrorText(S().folderError));
}

// The file a save replaces: the preferences file, or the plain file that a
// link in its place leads to (settings kept among linked dot files), which
// is then replaced in its own folder. A link to anything else is never
// written through: empty, with the cause.
QString SaveTarget(const QString& path, QString& why)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // Qt resolves a link that leads back to itself, directly or through
    // others, to its own path, which is no plain file: told apart first.
    struct stat followed = {};
    const bool loop = ::stat(QFile::encodeName(path).constData(), &followed) != 0 && errno == ELOOP;
    const QString target = loop ? QString() : info.canonicalFilePath();
    if (loop)
        why = QStringLiteral("\"%1\" is a link that leads round in a circle, not to a plain file").arg(path);
    else if (target.isEmpty())
        why = QStringLiteral("\"%1\" is a link to an item that no longer exists").arg(path);
    else if (!QFileInfo(target).isFile())
        why = QStringLiteral("\"%1\" leads to a folder, a device or a pipe, not to a plain file").arg(path);
    else
        return target;
    return {};
}

} // namespace

QString GetPrefsFolder(bool create)
{
    const QString base = BaseFolder();
    if (base.isEmpty())
        return {};
    QDir baseDir(base);
    // Older versions used another name; a failed rename (a folder of the new
    // name exists already) leaves the new folder in use.
    const QString legacy = baseDir.filePath(vyoPrefs::GetPrefsFolderName());
    if (QFileInfo(legacy).isDir())
        baseDir.rename(vyoPrefs::GetPrefsFolderName(), kFolderName);
    const QString folder = baseDir.filePath(kFolderName);
    if (create && !QFileInfo(folder).exists()) {
        std::error_code ec;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), ec);
        S().folderError = ec.value();
    }
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString GetPrefsFile(bool create)
{
    const QString folder = GetPrefsFolder(create);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName);
}

void LoadPreferences()
{
    const QString path = GetPrefsFile(false);
    if (path.isEmpty())
        return;
    // Only a plain file: a pipe or device put there must not hold up the start.
    QByteArray bytes;
    if (RegularFile::Read(path, kMaxFileBytes, bytes) != RegularFile::Status::Ok)
        return;
    SetXML(DecodeTextFile(bytes));
}

bool SavePreferences(QString* errorText)
{
    auto fail = [errorText](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const QString path = GetPrefsFile(true);
    if (path.isEmpty())
        return fail(FolderFailure());
    QString why;
    const QString target = SaveTarget(path, why);
    if (target.isEmpty())
        return fail(why);
    CheckedFile file(target);
    if (!file.Open())
        return fail(file.ErrorText());
    const QByteArray bytes = GetXML().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.Finish()) {
        const QString why = file.ErrorText();
        file.Discard();
        return fail(why);
    }
    return true;
}

QString GetXML()
{
    return S().current ? S().current->XML(true) : QString();
}

void SetXML(const QString& text)
{
    CreateDataIfNeeded();
    S().current->SetXML(text);
    S().prior->SetXML(text);
}

void CreateDataIfNeeded()
{
    if (!S().current)
        S().current = std::make_shared<Preferences>();
    if (!S().prior)
        S().prior = std::make_shared<Preferences>();
}

void Set(const QString& key, const QVariant& value)
{
    if (IsNil(value))
        return;
    CreateDataIfNeeded();
    // Both stores are held here: a message about the first one runs events,
    // and nothing done meanwhile can pull the other one away.
    const auto current = S().current;
    const auto prior = S().prior;
    Set(*current, key, value);
    Set(*prior, key, value);
}

void Set(Preferences& store, const QString& key, const QVariant& value)
{
    if (IsNil(value))
        return;
    const int type = value.typeId();
    if (type == QMetaType::Int)
        store.SetValue(key, value.toInt());
    else if (type == QMetaType::Double)
        store.SetValue(key, value.toDouble());
    else if (type == QMetaType::QDateTime)
        store.SetValue(key, value.toDateTime());
    else if (type == QMetaType::QString)
        store.SetValue(key, value.toString());
    else if (type == QMetaType::Bool)
        store.SetValue(key, value.toBool());
    else if (type == QMetaType::QColor)
        store.SetValue(key, value.value<QColor>());
    else if (type == qMetaTypeId<QFileInfo>())
        store.SetValue(key, value.value<QFileInfo>());
    else if (type == qMetaTypeId<DictionaryPtr>())
        store.SetValue(key, value.value<DictionaryPtr>());
    else if (type == qMetaTypeId<PreferencePtr>())
        Set(store, key, value.value<PreferencePtr>()->Value());
    else if (IsObject(value))
        ReportAssertion(AssertMessages::InternalError(QStringLiteral("Prefs doesn't recognize this type of object")));
    else
        ReportAssertion(AssertMessages::InternalError(QStringLiteral("Prefs-Set Unknown Type")));
}

QString GetString(const QString& key, const QString& fallback, bool prior)
{
    return Get(prior ? S().prior : S().current, key, QVariant(fallback)).toString();
}

DictionaryPtr GetDictionary(const QString& key, const DictionaryPtr& fallback, bool prior)
{
    const DictionaryPtr defaultDict = fallback ? fallback : std::make_shared<Dictionary>();
    const DictionaryPtr dict
        = Dictionary::ToDictionary(Get(prior ? S().prior : S().current, key, Dictionary::FromDictionary(defaultDict)));
    return dict ? dict : defaultDict;
}

bool HasKey(const QString& key)
{
    return S().current && S().current->HasKey(key);
}

} // namespace vy::Prefs

namespace vy::PersistenceTestSeams {

// Here, beside the stores it drops.
void DropPreferences()
{
    Prefs::S().current.reset();
    Prefs::S().prior.reset();
}

} // namespace vy::PersistenceTestSeams
