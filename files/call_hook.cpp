#include "files/call_hook.h"

#include <utility>

namespace files {

namespace detail {
CallHook* ActiveHook = nullptr;
} // namespace detail

ScopedCallHook::ScopedCallHook(CallHook hook)
    : earlier_(detail::ActiveHook), hook_(std::move(hook)) {
  detail::ActiveHook = &hook_;
}

ScopedCallHook::~ScopedCallHook() {
  detail::ActiveHook = earlier_;
}

} // namespace files
