// The message pane of the studio, docked in the main window's band "Message": the log of the spy object
// selected in the spy pane. A click on a lookup shows its details in the property pane; a double click
// opens the project, volume or string a message names, or offers to create it.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "platform/com/Variant.h"

namespace VocaryStd {

class MessageList;

class MessageFrm : public PaneFrm {
    Q_OBJECT
public:
    MessageFrm();

    com::Ref<com::Object> get_MsgCol() const { return MsgCol_; }
    // Stores the log; once the pane has loaded, the list binds it at once.
    void putref_MsgCol(const com::Ref<com::Object>& log);

    MessageList* list() const { return List; }

    void ResizeHandling() override;

    // The pane's answers to a click and a double click on a message.
    void List_ItemClick(const com::Variant& msg);
    void List_DblClick(const com::Variant& msg);

private:
    void Form_Load();
    void projectAction(const std::u16string& guid);
    void lookupAction(const com::Variant& record, bool fromDictionary);
    void volumeAction(const std::u16string& guid);
    void askCreateVolume(const std::u16string& guid);
    bool askCreateString(const com::Ref<VocarySrv::Volume>& vol, const com::Ref<VocarySrv::TranslateString>& ts);
    void showString(const com::Ref<VocarySrv::Volume>& vol, const com::Ref<VocarySrv::TranslateString>& ts);
    void notice(const std::u16string& text);
    bool question(const std::u16string& text);

    MessageList* List;
    com::Ref<com::Object> MsgCol_;
    bool loaded_ = false;
};

} // namespace VocaryStd
