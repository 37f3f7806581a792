#include "VocaryStd/Studio.h"

#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/XmlCfg.h"
#include "KelbVocary/KelbVocaryHelper.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "platform/com/Error.h"
#include "platform/db/ConnectionString.h"
#include "platform/fs/Files.h"
#include "platform/qt/Prompt.h"
#include "platform/rpc/Socket.h"

#include <QApplication>

#include <exception>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace VocaryStd {

namespace {

std::u16string& folderSetting()
{
    static std::u16string folder;
    return folder;
}

bool toolTipsRaised = false;
MainFrm* theMainForm = nullptr;
int instanceLock = -1;

// One studio per user: an exclusive lock on a file in the user's private runtime folder, held while the
// process lives. False when another studio holds it.
bool takeInstanceLock()
{
    if (instanceLock >= 0)
        return true;
    std::string why;
    const std::string folder = rpc::socketFolder();
    if (!rpc::ensurePrivateFolder(folder, why))
        return true;  // no private folder: nothing to lock in, so do not keep the user out
    const std::string path = folder + "/studio.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    instanceLock = fd;
    return true;
}

// The message shown when the database cannot be opened: the missing file gets a message of its own that
// says how to make one.
std::u16string databaseFailure(const com::Error& e)
{
    const std::u16string file = StudioFile(kDatabaseFile);
    if (!fs::isFile(com::toUtf8(file)))
        return TranslateStudioText(u"The project database is missing:") + u"\n" + file + u"\n\n" +
               TranslateStudioText(u"Make an empty one with tools/make-database, or start the studio with 'make studio'.");
    return e.description();
}

// A configuration file that cannot be read is moved aside before any save can replace it, and the user is
// told which file it was and where it is kept.
void reportDamagedConfig(const std::u16string& file)
{
    const std::u16string kept = XmlCfg::KeepDamagedFile(file);
    std::u16string text = TranslateStudioText(u"The configuration file could not be read; the studio starts with "
                                              u"the default settings:") +
                          u"\n" + file;
    if (!kept.empty())
        text += u"\n\n" + TranslateStudioText(u"The damaged file is kept as:") + u"\n" + kept;
    MsgBoxT(text, qtp::mb::Exclamation, u"Vocary Studio", nullptr);
}

// Rows of the database that could not be read were left out of the studio: one message names each and
// says why, so that they can be mended; the studio works on with the others and never touches them.
void reportSkippedRows(const std::vector<VocarySrv::SkippedRow>& rows)
{
    if (rows.empty())
        return;
    std::u16string text = TranslateStudioText(u"These rows of the project database could not be read. They are left "
                                              u"out, and stay in the database as they are:");
    for (const VocarySrv::SkippedRow& row : rows)
        text += u"\n" + row.row + u": " + row.reason;
    MsgBoxT(text, qtp::mb::Exclamation, u"Vocary Studio", nullptr);
}

} // namespace

std::u16string StudioFolder()
{
    if (folderSetting().empty())
        return com::fromUtf8(fs::appFolder());
    return folderSetting();
}

void setStudioFolder(const std::u16string& folder)
{
    folderSetting() = folder;
}

std::u16string StudioFile(std::u16string_view relative)
{
    return StudioFolder() + std::u16string(relative);
}

com::Ref<KelbVocary::Languages> LanguageLockList()
{
    static com::Ref<KelbVocary::Languages> list = [] {
        auto languages = com::make<KelbVocary::Languages>();
        languages->put_PreserveDefault(false);
        return languages;
    }();
    return list;
}

bool TranslateToolTips()
{
    return toolTipsRaised;
}

void setTranslateToolTips(bool raised)
{
    toolTipsRaised = raised;
}

std::u16string ConnectionString()
{
    // Both values are quoted where they have to be, so that neither a folder nor a password can add
    // settings of its own to the text.
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db::ConnectionString::quote(StudioFile(kDatabaseFile)) +
           u";Persist Security Info=False;Jet OLEDB:Database Password=" +
           db::ConnectionString::quote(XmlCfg::GetValue(u"Database", u"Password"));
}

StartUpResult StartUp()
{
    const std::u16string config = StudioFile(kConfigFile);
    if (!XmlCfg::LoadFile(config))
        reportDamagedConfig(config);

    com::Ref<KelbVocary::Languages> locked = LanguageLockList();
    try {
        locked->TransformFromNode(XmlCfg::GetNode(u"Vocary", u"LanguageLock"));
    } catch (const std::exception&) {
        // No stored list: it stays empty.
    }

    auto service = com::make<VocarySrv::VocarySrvHelper>();
    try {
        service->put_ConnectionString(ConnectionString());
    } catch (const com::Error& e) {
        MsgBoxT(databaseFailure(e), qtp::mb::Critical, u"Vocary Studio", nullptr);
        return StartUpResult::Failed;
    }

    if (!takeInstanceLock())
        return StartUpResult::SecondInstance;
    reportSkippedRows(service->SkippedRows());
    return StartUpResult::Run;
}

void releaseInstanceLock()
{
    if (instanceLock < 0)
        return;
    ::close(instanceLock);
    instanceLock = -1;
}

int Main(QApplication& app)
{
    switch (StartUp()) {
    case StartUpResult::Failed:
        return 1;
    case StartUpResult::SecondInstance:
        return 0;
    case StartUpResult::Run:
        break;
    }
    MainFrm form;
    form.show();
    return app.exec();
}

MainFrm* mainForm()
{
    return theMainForm;
}

void setMainForm(MainFrm* form)
{
    theMainForm = form;
}

void SetSelect(const com::Ref<com::Object>& obj)
{
    if (theMainForm)
        theMainForm->SetSelect(obj);
}

bool SaveConfig()
{
    const std::u16string file = StudioFile(kConfigFile);
    try {
        KelbVocary::ApplyNameSpace(XmlCfg::ConfigDocument().get_documentElement());
        XmlCfg::SaveFile(file);
        return true;
    } catch (const std::exception& e) {
        MsgBoxT(TranslateStudioText(u"The configuration could not be saved.") + u"\n" + com::descriptionOf(e),
                qtp::mb::Exclamation, u"Vocary Studio", nullptr);
        return false;
    }
}

void ShowHelp()
{
    const std::u16string file = StudioFile(kHelpFile);
    if (qtp::prompts().OpenHelp(file))
        return;
    // A desktop without a browser opens nothing: the user is told where the page is, to open it by hand.
    MsgBoxT(TranslateStudioText(u"No program was found to show the help. The help is in this file:") + u"\n" + file,
            qtp::mb::Information, u"Vocary Studio", nullptr);
}

} // namespace VocaryStd
