/*
 * The studio's spy pane: it binds a SpyView to the spy server's registry, polls that registry on a
 * QTimer, and turns the tree's clicks and right-clicks into property queries, popup bands and tool
 * commands. Every call to the server runs under an rpc::WaitLimit, which is kServerWait while
 * loading and for user actions while the server answers, and pollWait() for polls and for user
 * actions while backOff_ reports a pause. bound_ tells each tick whether to call the registry's
 * Spy or to try binding again. A failed bind or poll calls lost() and backOff_.failed(), and an
 * answered one calls backOff_.succeeded().
 */
#include "VocaryStd/SpyFrm.h"

#include "VocaryStd/CallRemoteCommand.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/MessageFrm.h"
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/PublishsFrm.h"
#include "VocaryStd/SpyKind.h"
#include "VocaryStd/SpyView.h"
#include "VocaryStd/Studio.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocarySpy.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/rpc/Activator.h"
#include "platform/rpc/Channel.h"

#include <QTimer>

#include <span>

namespace VocaryStd {

namespace {

using VocaryX::RemoteCommandCode;

// The timer's interval; a tick that comes while Busy is set or while backOff_ is pausing returns
// without calling the server.
constexpr int kPollMilliseconds = 2000;
// The longest the pane waits on the spy server for one answer to what the user asked for, and for the
// first binding as the studio starts: a server or host that has stopped answering holds the studio up no
// longer than one poll.
constexpr std::chrono::milliseconds kServerWait{2000};

// A function-local static, so a wait set through setPollWait applies to every pane; it starts as
// kPollWait (50 ms).
std::chrono::milliseconds& pollWait()
{
    static std::chrono::milliseconds wait = SpyFrm::kPollWait;
    return wait;
}

// The band and tool names here must match the names that View_RMouse pops up or enables and that
// ToolClick compares; the Clear tool appears in both popups.
std::vector<BandDef> spyBands()
{
    const ToolDef attachable = attachableTool();
    const ToolDef hide = tool("Hide", "Hide");
    const ToolDef clear = tool("ClearInactiveObjects", "Clear Inactive Objects");
    return {
        {QStringLiteral("AppDictionary"), QStringLiteral("AppDictionary"), BandKind::Popup,
         {tool("Publish", "Publish"), tool("AddPublish", "Add Publish..."), separator(), clear, separator(), attachable,
          hide}},
        {QStringLiteral("AppProcess"), QStringLiteral("AppProcess"), BandKind::Popup,
         {tool("Refresh", "Refresh"), clear, separator(), attachable, hide}},
    };
}

// The CLSID is looked up once in the type library and kept; each call creates a new helper and
// returns the object its GetAppProcesses gives. Errors raised by these calls reach the caller, and
// every caller catches them.
com::Ref<com::Object> serverRegistry()
{
    rpc::installLocalActivator();
    static const std::u16string clsid = com::fromUtf8(VocarySpy::tlb::kLibrary.findClass("VocarySpyHelper")->clsid);
    com::Ref<com::Object> helper = com::createObject(clsid);
    return com::callMethod(*helper, u"GetAppProcesses").toObject();
}

// Empty until setRegistrySource gives a function; it holds whatever was set last, for all panes.
SpyFrm::RegistrySource& registrySource()
{
    static SpyFrm::RegistrySource source;
    return source;
}

// An empty function falls back to the spy server, so the helper is created again on each call.
com::Ref<com::Object> currentRegistry()
{
    return registrySource() ? registrySource()() : serverRegistry();
}

// The property of each command a selection sends, by the kind of the object selected.
struct Query {
    RemoteCommandCode command;
    // The property name the answer is stored under in the property pane; the key "Alive" is
    // treated apart in View_Click.
    const char16_t* key;
    bool text;  // shown as text, else as a number
};

// View_Click sends these in array order and stops at the first call that raises, so the entries
// before it stay shown.
constexpr Query kProcessQueries[] = {
    {RemoteCommandCode::ProcessAlive, u"Alive", false},
    {RemoteCommandCode::ProcessID, u"ProcessID", false},
    {RemoteCommandCode::Application, u"Application", true},
    {RemoteCommandCode::DictionaryCount, u"DictionaryCount", false},
    {RemoteCommandCode::VolumeCount, u"VolumeCount", false},
    {RemoteCommandCode::TranslatorCount, u"TranslatorCount", false},
    {RemoteCommandCode::CurrentLanguage, u"CurrentLanguage", false},
    {RemoteCommandCode::LanguageCount, u"LanguageCount", false},
};
constexpr Query kDictionaryQueries[] = {
    {RemoteCommandCode::DictionaryAlive, u"Alive", false},
    {RemoteCommandCode::DictionaryProjectGUID, u"ProjectGUID", true},
    {RemoteCommandCode::DictionaryName, u"Name", true},
    {RemoteCommandCode::DictionaryVolumeCount, u"VolumeCount", false},
    {RemoteCommandCode::DictionaryLanguageCount, u"LanguageCount", false},
    {RemoteCommandCode::DictionaryFile, u"DictionaryFile", true},
    {RemoteCommandCode::DictionaryFileCount, u"DictionaryFileCount", false},
};
constexpr Query kTranslatorQueries[] = {
    {RemoteCommandCode::TranslatorAlive, u"Alive", false},
    {RemoteCommandCode::TranslatorVolumeGUID, u"VolumeGUID", true},
    {RemoteCommandCode::TranslatorName, u"Name", true},
};

// None, and any unlisted kind, gives an empty span, so a click on such an object sends no command.
std::span<const Query> queriesOf(SpyKind kind)
{
    switch (kind) {
    case SpyKind::Process: return kProcessQueries;
    case SpyKind::Dictionary: return kDictionaryQueries;
    case SpyKind::Translator: return kTranslatorQueries;
    case SpyKind::None: break;
    }
    return {};
}

// The package editor for a new package of a project, its path template the running dictionary's.
void showNewPackage(const com::Ref<VocarySrv::Project>& project, const std::u16string& file)
{
    // The dialog is modal: the call returns only when the user closes it.
    PackageFrm dialog(mainForm());
    auto package = com::make<VocarySrv::Package>();
    dialog.putref_Package(package);
    package->putref_Packages(project->get_Packages());
    package->put_Name(u"New Publish");
    package->put_File(file);
    dialog.showModal();
}

// The publishing dialog of a project's packages.
void showPublishing(const com::Ref<VocarySrv::Project>& project)
{
    PublishsFrm dialog(mainForm());
    dialog.putref_Packages(project->get_Packages());
    dialog.showModal();
}

} // namespace

void SpyFrm::setRegistrySource(RegistrySource source) { registrySource() = std::move(source); }

void SpyFrm::setPollWait(std::chrono::milliseconds wait) { pollWait() = wait; }

bool SpyFrm::ReachSpyServer()
{
    try {
        return bool(currentRegistry());
    } catch (const std::exception&) {
        return false;
    }
}

// The constructor ends in Form_Load, so the first bind happens while the pane is being built and
// waits at most kServerWait.
SpyFrm::SpyFrm()
    : PaneFrm(QStringLiteral("SpyFrm"), spyBands(), {tool("ClearInactiveObjects", "Clear Inactive Objects")}),
      View(new SpyView(this)), Timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Spy"));
    connect(View, &SpyView::Click, this, &SpyFrm::View_Click);
    connect(View, &SpyView::RMouse, this, &SpyFrm::View_RMouse);
    connect(Timer, &QTimer::timeout, this, &SpyFrm::Timer_Timer);
    Form_Load();
}

SpyFrm::~SpyFrm() = default;

// After a failed first bind, lost() adds the no-server line and failed() starts the first pause
// (kFirstBackOff, 4000 ms), so the first ticks return at once; the timer is started either way.
void SpyFrm::Form_Load()
{
    rpc::WaitLimit limit(kServerWait);
    if (!bind()) {
        lost();
        backOff_.failed();
    }
    Timer->setInterval(kPollMilliseconds);
    Timer->start();
    finishLoad();
}

// bound_ becomes true only after the view has accepted the registry. A null registry or any
// exception leaves bound_ unchanged and gives false.
bool SpyFrm::bind()
{
    try {
        com::Ref<com::Object> registry = currentRegistry();
        if (!registry)
            return false;
        View->putref_AppProcesses(registry);
        bound_ = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// No server answers: the tree keeps only its root and says so.
void SpyFrm::lost()
{
    // The server has just failed to answer: what the loss sets off (the studio's own reports to the server
    // as the tree changes) does not wait on it again.
    rpc::WaitLimit none(std::chrono::milliseconds(0));
    bound_ = false;
    try {
        View->putref_AppProcesses(nullptr);
    } catch (const std::exception&) {
    }
    View->showNoServer(true);
}

// Backoff example: repeated failures give pauses of 4000, 8000, 16000, 32000 and then 60000 ms;
// with a 2000 ms interval, the next try comes at the first tick after the pause ends.
void SpyFrm::Timer_Timer()
{
    if (Busy || backOff_.pausing())
        return;
    Busy = true;
    rpc::WaitLimit limit(pollWait());
    bool answered = false;
    try {
        if (!bound_) {
            answered = bind();
        } else {
            com::callMethod(*View->get_AppProcesses(), u"Spy");
            answered = true;
        }
    } catch (const std::exception&) {
    }
    if (answered) {
        backOff_.succeeded();
    } else {
        // lost() runs only on the step from bound to unbound, so failed retries while unbound
        // leave the view and its no-server line as they are.
        if (bound_)
            lost();
        backOff_.failed();
    }
    Busy = false;
}

// What the user asks for waits on the server as long as a poll may, unless the server has failed to answer
// since: then it waits only a moment, as a poll does.
std::chrono::milliseconds SpyFrm::userWait() const
{
    // Example: while the server answers, a click waits up to 2000 ms; once a failure has started a
    // pause, the click waits only pollWait(), 50 ms unless a test widened it.
    return backOff_.pause().count() > 0 ? pollWait() : kServerWait;
}

// The property pane gets a fresh PropValues before any query runs, and values is fetched again for
// each query. If reading MsgCol raises, the message pane is cleared instead of keeping the
// previous object's log.
void SpyFrm::View_Click(const com::Ref<com::Object>& o)
{
    MainFrm* main = mainForm();
    if (!main || !o)
        return;
    rpc::WaitLimit limit(userWait());
    main->propertyFrm()->putref_PropValues(com::make<PropValues>());
    try {
        main->messageFrm()->putref_MsgCol(com::getProperty(*o, u"MsgCol").toObject());
    } catch (const std::exception&) {
        main->messageFrm()->putref_MsgCol(nullptr);
    }
    int32_t status = 0;
    com::Variant result;
    // "Alive" is shown as status != 0; every other key is stored only when status is -1, either as
    // text or as a 32-bit number depending on the entry's text flag.
    for (const Query& query : queriesOf(spyKindOf(o))) {
        bool failed = false;
        try {
            CallRemoteCommand(int32_t(query.command), com::Variant(int16_t(0)), status, result, *o);
        } catch (const std::exception&) {
            failed = true;  // the server has gone: what was answered stays
        }
        com::Ref<PropValues> values = main->propertyFrm()->get_PropValues();
        try {
            if (query.key == std::u16string_view(u"Alive"))
                values->put_PropValueEx(query.key, com::Variant(status != 0));
            else if (status == -1)
                values->put_PropValueEx(query.key, query.text ? com::Variant(result.toString())
                                                              : com::Variant(result.toI4()));
        } catch (const std::exception&) {
            // An answer of the wrong kind is not shown.
        }
        if (failed)
            return;
    }
}

// The selection that this stores is what ToolClick later acts on. If a read raises, SelectedKey is
// cleared, so Publish and AddPublish find no project, while SelectedValue keeps its last value.
void SpyFrm::View_RMouse(const com::Ref<com::Object>& o)
{
    rpc::WaitLimit limit(userWait());
    try {
        switch (spyKindOf(o)) {
        // A null object (empty space) pops the "Blank" band; an object of an unknown kind pops
        // nothing.
        case SpyKind::None:
            SelectedKey.clear();
            if (!o)
                popUpBand(QStringLiteral("Blank"));
            break;
        case SpyKind::Translator:
            SelectedKey.clear();
            break;
        // AddPublish is enabled only when the dictionary reports a file. The ProjectGUID becomes
        // the key that selectedProject searches for, and the file path becomes the new package's
        // File.
        case SpyKind::Dictionary: {
            const std::u16string file = com::getProperty(*o, u"DictionaryFile").toString();
            AB->band(QStringLiteral("AppDictionary"))->tool(QStringLiteral("AddPublish"))->setEnabled(!file.empty());
            SelectedKey = com::getProperty(*o, u"ProjectGUID").toString();
            SelectedValue = com::Variant(file);
            popUpBand(QStringLiteral("AppDictionary"));
            break;
        }
        // The process's UniqueID is kept as the index that Refresh passes to the registry's Item.
        case SpyKind::Process:
            SelectedValue = com::getProperty(*o, u"UniqueID");
            popUpBand(QStringLiteral("AppProcess"));
            SelectedKey = SelectedValue.toString();
            break;
        }
    } catch (const std::exception&) {
        SelectedKey.clear();  // the server has gone
    }
}

// A cleared or malformed key fails IsValidGUID and gives null; a GUID whose object is not a
// Project gives null through the cast.
com::Ref<VocarySrv::Project> SpyFrm::selectedProject() const
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    if (!helper->IsValidGUID(SelectedKey))
        return nullptr;
    return com::cast<VocarySrv::Project>(helper->SearchGUID(SelectedKey));
}

// Each command fetches the registry through currentRegistry() rather than using the one bound to
// the view. Names not handled here go to PaneFrm::ToolClick.
void SpyFrm::ToolClick(Tool* tool)
{
    const QString name = tool->name();
    rpc::WaitLimit limit(userWait());
    // A command that fails says why, as every pane's commands do: a server that has gone, a dialog that
    // cannot be made.
    guarded(this, [&] {
        if (name == QLatin1String("ClearInactiveObjects")) {
            if (com::Ref<com::Object> registry = currentRegistry())
                com::callMethod(*registry, u"ClearInactiveObjects");
        } else if (name == QLatin1String("Refresh")) {
            com::Ref<com::Object> registry = currentRegistry();
            com::Ref<com::Object> process =
                registry ? com::getProperty(*registry, u"Item", {SelectedValue}).toObject() : nullptr;
            if (process) {
                int32_t status = 0;
                com::Variant result;
                CallRemoteCommand(int32_t(RemoteCommandCode::Refresh), com::Variant(int16_t(0)), status, result,
                                  *process);
            }
        } else if (name == QLatin1String("AddPublish")) {
            if (com::Ref<VocarySrv::Project> project = selectedProject())
                showNewPackage(project, SelectedValue.toString());
        } else if (name == QLatin1String("Publish")) {
            if (com::Ref<VocarySrv::Project> project = selectedProject())
                showPublishing(project);
        } else {
            PaneFrm::ToolClick(tool);
        }
    });
}

// The client size is read in twips and converted to pixels; negative sizes are clamped to zero
// before the tree is placed.
void SpyFrm::ResizeHandling()
{
    const KelbWin::Point size = KelbWin::TwipsToPixels(KelbWin::GetClientSizeTwips(this));
    View->setGeometry(0, 0, std::max(0, size.x), std::max(0, size.y));
}

} // namespace VocaryStd
