#include "pdfindir.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

namespace b2b {

bool PdfIndirAc(QIODevice &akim, qint64 beklenen, const QString &dosya) {
    if (!akim.isOpen() && !akim.open(QIODevice::ReadOnly)) return false;
    if (!akim.isSequential()) akim.seek(0);
    if (beklenen <= 0) return false;
    QByteArray tampon;
    char blok[1024];
    for (;;) {
        const qint64 n = akim.read(blok, sizeof blok);
        if (n > 0) tampon.append(blok, n);
        if (n < qint64(sizeof blok)) break;
        // Never hold more than was announced: a stream that keeps going is a wrong one.
        if (tampon.size() > beklenen) return false;
    }
    if (tampon.size() != beklenen) return false;
    QDir().mkpath(QFileInfo(dosya).absolutePath());
    // Written whole or not at all: a failed write leaves no half document behind.
    QSaveFile f(dosya);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(tampon) != tampon.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace b2b
