#pragma once

namespace Network {

// Honours http_proxy/https_proxy/no_proxy and adds the certificate authorities of
// LUMORA_CA_FILE to the default TLS configuration. Verification stays on.
void Configure();

} // namespace Network
