#include "VocaryStd/ToolsFrm.h"

namespace VocaryStd {

ToolsFrm::ToolsFrm() : PaneFrm(QStringLiteral("ToolsFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
