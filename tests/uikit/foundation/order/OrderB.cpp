/*
 * Defines OrderB's record and, before main, casts up the OrderC-OrderA-dObject chain.
 */
#include "tests/uikit/foundation/order/OrderClasses.h"

D_IMPLEMENT_CLASS(OrderB);

const bool g_orderSeenFromB = castsBeforeMain<OrderC, OrderA>() && castsBeforeMain<OrderA, Kestrin::dObject>();
