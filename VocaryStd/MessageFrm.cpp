#include "VocaryStd/MessageFrm.h"

namespace VocaryStd {

MessageFrm::MessageFrm() : PaneFrm(QStringLiteral("MessageFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
