#include "uikit/foundation/dSet.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dSet);

}  // namespace Kestrin
