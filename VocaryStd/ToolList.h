// The list of the tools pane: the studio's maintenance tools ("Backup" and "Restore") as large icons. A
// double click on a tool selects it; the right button reports the tool under the mouse, if any. The
// captions follow the studio's language and are not saved with the control.
#pragma once

#include "VocaryUI/ImageList.h"

#include <QString>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace VocaryStd {

class ToolList : public QWidget {
    Q_OBJECT
public:
    explicit ToolList(QWidget* parent = nullptr);

    QString get_BackupCaption() const { return backupCaption_; }
    void put_BackupCaption(const QString& caption);
    QString get_RestoreCaption() const { return restoreCaption_; }
    void put_RestoreCaption(const QString& caption);
    // Fills the list with the two tools.
    void Load();

    // The tool under key (null before Load); the key of an item.
    QListWidgetItem* item(const QString& key) const;
    static QString keyOf(const QListWidgetItem* item);

    QListWidget* List;
    VocaryUI::ImageList Img32;

Q_SIGNALS:
    // The right mouse button went down over the list: the tool under it, or null over empty space.
    void RMouse(QListWidgetItem* item);
    // A tool was double-clicked.
    void SelectTool(const QString& key, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showCaption(const QString& key, const QString& caption);
    void fitGrid();

    QString backupCaption_ = QStringLiteral("Backup");
    QString restoreCaption_ = QStringLiteral("Restore");
};

} // namespace VocaryStd
