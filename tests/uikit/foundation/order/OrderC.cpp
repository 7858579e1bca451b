#include "tests/uikit/foundation/order/OrderClasses.h"

D_IMPLEMENT_CLASS(OrderC);
// An action of OrderA published from another file than its record.
D_INSTALL_SELECTOR(OrderA, touch);

const bool g_orderSeenFromC = castsBeforeMain<OrderB, OrderA>() && !castsBeforeMain<OrderA, OrderC>();
