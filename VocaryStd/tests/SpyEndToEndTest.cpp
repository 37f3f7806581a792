// The studio watching a real host through a real spy server: the spy server program and a demonstration
// host run as processes of their own in a private runtime folder and class registry.
#include "StudioTestSupport.h"

#include "VocaryStd/CallRemoteCommand.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/MessageFrm.h"
#include "VocaryStd/MessageList.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/PropertyList.h"
#include "VocaryStd/SpyFrm.h"
#include "VocaryStd/SpyKind.h"
#include "VocaryStd/SpyView.h"
#include "VocaryX/ProcessState.h"
#include "platform/qt/ChannelPumps.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/tests/ServerProcess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <spawn.h>

#include <filesystem>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using com::Variant;
using VocaryStd::SpyKind;
using VocaryStd::SpyView;

const std::string kSpyProgram = SPY_PROGRAM_PATH;
const std::string kHostProgram = HOST_PROGRAM_PATH;

class SpyEndToEndTest : public studiotest::StudioTest {
protected:
    static void SetUpTestSuite() { rpc::testing::becomeSubreaper(); }

    void SetUp() override
    {
        StudioTest::SetUp();
        const std::string root = folder_.path();
        std::filesystem::create_directories(root + "/config/vocary");
        std::filesystem::create_directories(root + "/runtime");
        registry_ = root + "/config/vocary/classes.xml";
        // The folders a child process finds through its environment.
        rpc::setSocketFolder(root + "/runtime/vocary");
        com::Registry::setPath(registry_);
        rpc::setLaunchArguments({"--linger-ms", "300"});
        pid_t reg = ::fork();
        if (reg == 0) {
            ::execl(kSpyProgram.c_str(), kSpyProgram.c_str(), "--regserver", "--registry", registry_.c_str(), nullptr);
            ::_exit(127);
        }
        ASSERT_EQ(rpc::testing::exitCodeOf(reg, 10s), 0);
        // The host program creates the run-time component by its class.
        const void* component = reinterpret_cast<const void*>(&VocaryX::ProcessState::instance);
        ASSERT_TRUE(com::registerLibrary(VocaryX::tlb::kLibrary, {com::modulePathOf(component)}));
        // The studio is a host too: its own objects register.
        VocaryX::ProcessState::instance().spy().setConnector(&VocaryX::SpyLink::connectToServer);
        // A test build under load answers more slowly than the moment a host waits for the server.
        VocaryX::ProcessState::instance().spy().setAnswerLimit(10s);
        VocaryStd::SpyFrm::setPollWait(10s);
    }

    void TearDown() override
    {
        if (hostRunning_) {
            ::kill(host_, SIGKILL);
            rpc::testing::waitExit(host_, 5s);
        }
        pid_t server = serverPid();
        main.reset();
        VocaryX::ProcessState::instance().reset();
        if (server > 0)
            rpc::testing::stopServer(server);
        rpc::setLaunchArguments({});
        VocaryStd::SpyFrm::setPollWait(VocaryStd::SpyFrm::kPollWait);
        StudioTest::TearDown();
    }

    pid_t serverPid() const
    {
        if (!main)
            return 0;
        auto* proxy = dynamic_cast<rpc::Proxy*>(view().get_AppProcesses().get());
        auto* channel = proxy ? dynamic_cast<rpc::Channel*>(&proxy->endpoint()) : nullptr;
        return channel ? channel->serverPid() : 0;
    }

    void startHost()
    {
        const std::string root = folder_.path();
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + root + "/runtime", "XDG_CONFIG_HOME=" + root + "/config",
                                     "QT_QPA_PLATFORM=offscreen", "LANG=C", "LC_ALL=C"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME" && name != "QT_QPA_PLATFORM" &&
                name != "LANG" && name != "LC_ALL")
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(kHostProgram.c_str()), nullptr};
        ASSERT_EQ(::posix_spawn(&host_, kHostProgram.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        hostRunning_ = true;
    }

    // Runs the studio's event loop, which serves its connection, until done() holds (at most limit).
    bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    VocaryStd::SpyFrm& pane() const { return *main->spyFrm(); }
    SpyView& view() const { return *pane().view(); }

    // The node of the host process, or null.
    QTreeWidgetItem* hostNode() const
    {
        QTreeWidgetItem* root = view().root();
        const QString suffix = QLatin1Char(':') + QString::number(host_);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0).endsWith(suffix))
                return root->child(i);
        return nullptr;
    }
    com::Ref<com::Object> childOf(QTreeWidgetItem* process, SpyKind kind, const QString& text = {}) const
    {
        for (int i = 0; process && i < process->childCount(); ++i) {
            com::Ref<com::Object> tag = view().tagOf(process->child(i));
            if (VocaryStd::spyKindOf(tag) == kind && (text.isEmpty() || process->child(i)->text(0).startsWith(text)))
                return tag;
        }
        return nullptr;
    }
    std::map<std::string, std::string> properties() const
    {
        std::map<std::string, std::string> shown;
        QTreeWidget* list = main->propertyFrm()->list()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown[list->topLevelItem(i)->text(0).toStdString()] = list->topLevelItem(i)->text(1).toStdString();
        return shown;
    }
    // The texts of the lookups shown in the message pane, in the language given.
    std::vector<std::u16string> lookedUpTexts(int32_t langID) const
    {
        std::vector<std::u16string> texts;
        const VocaryStd::MessageList& list = *main->messageFrm()->list();
        for (int i = 0; i < list.rowCount(); ++i) {
            const Variant msg = list.messageAt(i);
            if (msg.array()[0].toI4() != 164)
                continue;
            const com::Array& record = msg.array()[1].array();
            if (record[2].toI4() == langID)
                texts.push_back(record[4].toString());
        }
        return texts;
    }

    // As in the studio program, its connections are served from the event loop.
    qtp::ChannelPumps pumps_;
    std::unique_ptr<VocaryStd::MainFrm> main;
    rpc::testing::TempFolder folder_;
    std::string registry_;
    pid_t host_ = 0;
    bool hostRunning_ = false;
};

TEST_F(SpyEndToEndTest, TheStudioWatchesAndSwitchesARunningHost)
{
    // As the studio program starts: the server runs before the studio's own objects look for it.
    ASSERT_TRUE(VocaryStd::SpyFrm::ReachSpyServer());
    main = openStudio();
    ASSERT_TRUE(main);
    ASSERT_FALSE(view().noServerShown());
    ASSERT_TRUE(eventually([&] { return view().root()->childCount() >= 1; }));  // the studio itself

    startHost();
    ASSERT_TRUE(eventually([&] {
        QTreeWidgetItem* node = hostNode();
        return node && childOf(node, SpyKind::Dictionary) && childOf(node, SpyKind::Translator, QStringLiteral("<NoName>:{FORM1}"));
    })) << "the host did not show";
    QTreeWidgetItem* node = hostNode();
    EXPECT_TRUE(SpyView::activeMark(node));
    const com::Ref<com::Object> process = view().tagOf(node);

    // The dictionary's answers and its log.
    pane().View_Click(childOf(node, SpyKind::Dictionary));
    std::map<std::string, std::string> shown = properties();
    EXPECT_EQ(shown["Alive"], "True");
    EXPECT_TRUE(QString::fromStdString(shown["DictionaryFile"]).endsWith(QStringLiteral("\\..\\Demo[LangID].txt")));
    EXPECT_GE(main->messageFrm()->list()->rowCount(), 1);

    // The host's language switched from the studio: its translator looks its texts up in German.
    pane().View_Click(childOf(node, SpyKind::Translator, QStringLiteral("<NoName>:{FORM1}")));
    EXPECT_TRUE(lookedUpTexts(1031).empty());
    int32_t status = 0;
    Variant result;
    VocaryStd::CallRemoteCommand(16, Variant(int32_t(1031)), status, result, *process);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(eventually([&] {
        const std::vector<std::u16string> german = lookedUpTexts(1031);
        return std::find(german.begin(), german.end(), u"Rechtschreibung") != german.end();
    }));
    pane().View_Click(process);
    EXPECT_EQ(properties()["CurrentLanguage"], "1031");

    // The host ends: inactive at the next poll, then cleared away. (The limits leave room for a loaded
    // machine: a poll is every two seconds.)
    ::kill(host_, SIGKILL);
    ASSERT_TRUE(rpc::testing::waitExit(host_, 20s));
    hostRunning_ = false;
    ASSERT_TRUE(eventually([&] { return hostNode() && !SpyView::activeMark(hostNode()); }));
    pane().bar().band(QStringLiteral("Blank"))->tool(QStringLiteral("ClearInactiveObjects"))->click();
    EXPECT_TRUE(eventually([&] { return hostNode() == nullptr; }));
}

} // namespace
