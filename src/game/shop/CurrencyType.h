#pragma once

// How a store product is paid: through the in-app purchase service or with coins.
enum class CurrencyType { REAL = 0, VIRTUAL = 1 };
