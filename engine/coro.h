// The coroutine header of the standard library, wherever this compiler keeps it.
// g++ 12 and clang 14 ship <coroutine>; emscripten 3.1.6's libc++ only has the older
// <experimental/coroutine>, with the same names one namespace deeper.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::co
#else
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::co
#endif
