/*
 * Defines OrderA's record, then casts an OrderC to OrderB before main.
 */
#include "tests/uikit/foundation/order/OrderClasses.h"

D_IMPLEMENT_CLASS(OrderA);

const bool g_orderSeenFromA = castsBeforeMain<OrderC, OrderB>();
