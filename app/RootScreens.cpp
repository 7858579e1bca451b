#include "app/RootScreens.h"

namespace Qel {
namespace QuorvaneZerirad {

RootScreens* RootScreens::s_instance = nullptr;

}  // namespace QuorvaneZerirad
}  // namespace Qel
