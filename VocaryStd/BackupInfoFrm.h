// The backup information dialog: the name, description and file of a new backup. It checks nothing: what
// the user typed goes to the backup as it stands.
#pragma once

#include "VocaryStd/StudioDialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace VocaryStd {

// The filter of the file dialogs that choose a backup file.
inline constexpr char16_t kBackupFileFilter[] = u"Vocary Backup File (*.vbk)";

class BackupInfoFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit BackupInfoFrm(QWidget* parent = nullptr);

    std::u16string get_Backup() const { return Backup; }
    std::u16string get_Description() const { return Description; }
    std::u16string get_Path() const { return Path; }
    // True once the user confirmed with OK.
    bool get_OK() const { return OK; }

    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblDescription;
    QLineEdit* txtDescription;
    QLabel* lblPath;
    QLineEdit* txtPath;
    QPushButton* btnPath;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnPath_Click();

    std::u16string Backup;
    std::u16string Description;
    std::u16string Path;
    bool OK = false;
};

} // namespace VocaryStd
