#include "VocaryStd/PropertyFrm.h"

namespace VocaryStd {

PropertyFrm::PropertyFrm() : PaneFrm(QStringLiteral("PropertyFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
