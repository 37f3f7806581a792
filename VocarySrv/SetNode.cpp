#include "VocarySrv/SetNode.h"

#include "VocarySrv/SetFolder.h"
#include "platform/locale/CaseMapping.h"

#include <algorithm>
#include <cstdint>

namespace VocarySrv {

com::Ref<SetFolder> SetNode::get_Parent() const
{
    return com::Ref<SetFolder>(parent_);
}

SetFolder* SetNode::topFolder() const
{
    return parent_ ? parent_->rootFolder() : nullptr;
}

std::u16string SetNode::fold(std::u16string_view id)
{
    std::u16string folded(id);
    foldInPlace(folded);
    return folded;
}

void SetNode::foldInPlace(std::u16string& id)
{
    // Ids are mostly GUID texts: plain ASCII is folded here, which gives what the case mapping would.
    for (char16_t& c : id) {
        if (c >= 0x80) {
            id = locale::toUpperSimple(id);
            return;
        }
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
}

void SetNode::setID(std::u16string_view id)
{
    // Everything is made before anything changes.
    std::u16string newID(id);
    if (parent_) {
        std::u16string keptKey = keyIsID_ ? id_ : std::u16string();
        id_.swap(newID);
        if (keyIsID_)
            ownKey_.swap(keptKey);
        keyIsID_ = false;
        renamed_ = true;
        return;
    }
    // Most ids (GUID texts in capitals) are their own key.
    const bool foldsToItself =
        std::none_of(id.begin(), id.end(), [](char16_t c) { return c >= 0x80 || (c >= u'a' && c <= u'z'); });
    std::u16string newKey = foldsToItself ? std::u16string() : fold(id);
    const size_t hash = hashOf(foldsToItself ? std::u16string_view(newID) : std::u16string_view(newKey));
    id_.swap(newID);
    ownKey_.swap(newKey);
    keyIsID_ = foldsToItself;
    keyHash_ = hash;
    renamed_ = false;
}

} // namespace VocarySrv
