#include "runtime/stdc/FixedPoint.h"

namespace Qel::StdC {

template class FPTemplate<int, 16, 16, 65536, 65536>;
template class FPTemplate<unsigned int, 16, 16, 65536, 65536>;

}  // namespace Qel::StdC
