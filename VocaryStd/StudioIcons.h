// The studio's pictures: from the desktop's icon theme where it has one, else drawn here.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

namespace VocaryStd {

// The picture of a tool or pane ("Save", "NewGUID", "CopyID", "NewVolume", "Projects", "Volumes", "Spy",
// "Tools", "Property", "Message", "String"), of a maintenance tool ("Backup", "Restore"), of a spy object
// ("Process", "Dictionary", "Translator"), of a logged message ("Read", "Write", "Action", "Pass", "Error") or
// of a dialog ("tip", "studio"); a drawn letter for others.
QIcon studioIcon(const QString& name);

// A picture box: shows a picture and has no caption of its own (translation passes it by).
class PictureBox : public QWidget {
public:
    PictureBox(const QIcon& icon, int size, QWidget* parent);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    int size_;
};

} // namespace VocaryStd
