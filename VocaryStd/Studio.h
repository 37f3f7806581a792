// The studio's start-up module: the entry point, the studio's files beside its program, the configuration
// saved on demand, the locked-language list, the flag the main window raises while it translates itself,
// and the forwarder through which the panes report their selection.
#pragma once

#include "KelbVocary/Languages.h"
#include "platform/com/Object.h"

#include <string>

class QApplication;

namespace VocaryStd {

class MainFrm;

// The studio user-interface volume (the section of the studio dictionary) and the studio's project.
inline constexpr char16_t kStudioVolume[] = u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}";
inline constexpr char16_t kStudioProject[] = u"{4473FF5F-8212-4E95-9800-81B784D7356F}";

// The folder of the studio's program, in which its files stand; tests point it elsewhere.
std::u16string StudioFolder();
void setStudioFolder(const std::u16string& folder);
// A file of the studio: the folder followed by relative ("/VocaryStd.cfg").
std::u16string StudioFile(std::u16string_view relative);

// The studio's files, relative to its folder.
inline constexpr char16_t kConfigFile[] = u"/VocaryStd.cfg";
inline constexpr char16_t kDatabaseFile[] = u"/Data/VocaryDat.db";
inline constexpr char16_t kDictionaryTemplate[] = u"/Languages/VC[LangID].lng";
inline constexpr char16_t kVolumesProfile[] = u"/Volumes.cfg";
inline constexpr char16_t kProjectsProfile[] = u"/Projects.cfg";
inline constexpr char16_t kHelpFile[] = u"/VocaryStd.html";

// The locked-language list (a text-object language set without a preserved default).
com::Ref<KelbVocary::Languages> LanguageLockList();
// Raised by the main window for the duration of its own translation step.
bool TranslateToolTips();
void setTranslateToolTips(bool raised);

// The connection string handed to the project service: the studio's database file and the database
// password of the configuration (section "Database", key "Password"; empty by default).
std::u16string ConnectionString();

// The first steps of the start: configuration, locked languages, help file, database. Then the
// single-instance rule.
enum class StartUpResult {
    Run,             // open the main window
    SecondInstance,  // another studio runs: end silently
    Failed,          // the database could not be opened (the user has been told)
};
StartUpResult StartUp();
// Gives up the single-instance lock (tests; the process keeps it otherwise).
void releaseInstanceLock();

// The entry point: the start-up steps, then the main window, then the event loop. The exit code.
int Main(QApplication& app);

// The main window while it lives.
MainFrm* mainForm();
void setMainForm(MainFrm* form);

// Forwards to the main window's SetSelect.
void SetSelect(const com::Ref<com::Object>& obj);
// Puts the namespace declaration on the configuration's root and writes the file. A failure is shown in a
// message box (naming the file and the reason) and the studio goes on; false then.
bool SaveConfig();

// The help file opened by F1 and the "Content" tool; without a viewer for it, a message names the file.
void ShowHelp();

} // namespace VocaryStd
