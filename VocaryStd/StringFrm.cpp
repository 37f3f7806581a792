#include "VocaryStd/StringFrm.h"

namespace VocaryStd {

StringFrm::StringFrm() : PaneFrm(QStringLiteral("StringFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
