// DictFileEdit: the name, the dictionary path template and the description of one package in three text
// boxes. Query copies the package into the boxes, Archive the boxes into the package; the host stores
// the package. Changed turns true with the first edit after a Query, unless Locked is set. The studio's
// package dialog creates it by its ProgID; it is usable right after creation.
#pragma once

#include "VocarySrv/Package.h"
#include "VocaryUI/TranslatedControl.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace VocaryUI {

class DictFileEdit : public TranslatedControl {
    Q_OBJECT
public:
    explicit DictFileEdit(QWidget* parent = nullptr);
    ~DictFileEdit() override;

    bool Changed = false;
    bool Locked = false;

    bool get_Changed() const { return Changed; }
    void put_Changed(bool value) { Changed = value; }
    bool get_Locked() const { return Locked; }
    void put_Locked(bool value) { Locked = value; }
    com::Ref<VocarySrv::Package> get_Package() const { return package_; }
    // Sets Locked, keeps the package and runs Query.
    void putref_Package(const com::Ref<VocarySrv::Package>& package);
    // Package to boxes; then Changed and Locked are false and the labels are translated. No package
    // raises 91.
    void Query();
    // Boxes to package: File, Name, Description, in this order. No package raises 91.
    void Archive();
    std::u16string get_PublishName() const;
    void put_PublishName(const std::u16string& value);
    std::u16string get_Path() const;
    void put_Path(const std::u16string& value);
    std::u16string get_Description() const;
    void put_Description(const std::u16string& value);
    // Each child keeps its left edge and reaches to 200 twips before the control's right edge.
    void UserControl_Resize();

    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblPath;
    QLineEdit* txtPath;
    QLabel* lblDescription;
    QPlainTextEdit* txtDescription;

    const com::MemberTable* members() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void boxChanged();

    com::Ref<VocarySrv::Package> package_;
};

} // namespace VocaryUI
