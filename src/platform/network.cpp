/*
 * Sets the process-wide defaults for Qt networking: the system's proxy settings first, then, if an
 * extra certificate file is configured and readable, a default TLS configuration that includes its
 * authorities.
 */
#include "network.h"

#include "core/edition.h"
#include "core/log.h"

#include <QNetworkProxyFactory>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace Network {

void Configure()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    const QString caFile = Edition::caFile();
    if (caFile.isEmpty())
        return;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (extra.isEmpty()) {
        qCWarning(lcApp) << "no certificates read from" << caFile;
        return;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Extends the existing list, because setCaCertificates replaces the whole set.
    QList<QSslCertificate> authorities = config.caCertificates();
    authorities += extra;
    config.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace Network
