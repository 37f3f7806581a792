#include "VocaryStd/SpyFrm.h"

namespace VocaryStd {

SpyFrm::SpyFrm() : PaneFrm(QStringLiteral("SpyFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
