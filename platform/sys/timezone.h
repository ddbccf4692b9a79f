#pragma once

namespace sys {

// With TZ unset, the C library checks /etc/localtime on every local-time conversion, which made
// reading dates several times slower; naming the same file once keeps it loaded.
void KeepTimeZoneLoaded();

} // namespace sys
