/*
 * Hosts a ToolList in a pane and reacts to it. A double-clicked tool opens its modal dialog, and a
 * right click pops up the pane's Blank band. Translation puts the tool captions into the list,
 * which refits its cells to them.
 */
#include "VocaryStd/ToolsFrm.h"

#include "VocaryStd/BackupFrm.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/RestoreFrm.h"
#include "VocaryStd/ToolList.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"

#include <QListWidgetItem>

namespace VocaryStd {

ToolsFrm::ToolsFrm() : PaneFrm(QStringLiteral("ToolsFrm")), List(new ToolList(this))
{
    connect(List, &ToolList::SelectTool, this, [this](const QString& key, const QString&) { List_SelectTool(key); });
    connect(List, &ToolList::RMouse, this, &ToolsFrm::List_RMouse);
    List->Load();
    finishLoad();
}

void ToolsFrm::ResizeHandling()
{
    List->setGeometry(rect());
}

void ToolsFrm::TranslateStep()
{
    PaneFrm::TranslateStep();
    // Each put_ updates the item with that key and refits the grid to the longer caption.
    List->put_RestoreCaption(QString::fromStdU16String(VocaryXWrapper::TranslateText(u"Restore", translator())));
    List->put_BackupCaption(QString::fromStdU16String(VocaryXWrapper::TranslateText(u"Backup", translator())));
}

void ToolsFrm::List_SelectTool(const QString& key)
{
    // A failure inside a dialog is shown as a critical message and the pane stays usable. A key
    // other than the two opens nothing.
    try {
        if (key == QLatin1String("Backup")) {
            BackupFrm dialog(this);
            dialog.showModal();
        } else if (key == QLatin1String("Restore")) {
            RestoreFrm dialog(this);
            dialog.showModal();
        }
    } catch (const com::Error& e) {
        MsgBoxT(e.description(), qtp::mb::Critical, u"Vocary Studio", translator());
    } catch (const std::exception& e) {
        MsgBoxT(com::fromUtf8(e.what()), qtp::mb::Critical, u"Vocary Studio", translator());
    }
}

void ToolsFrm::List_RMouse(QListWidgetItem*)
{
    // The item under the mouse plays no part: the pane offers its docking commands.
    popUpBand(QStringLiteral("Blank"));
}

} // namespace VocaryStd
