#pragma once

#include <functional>

// Progress as a fraction strictly between 0 and 1. May be called on any thread.
using ProgressHandler = std::function<void(double)>;
