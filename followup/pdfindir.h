#pragma once
// Server-made documents (reports, receipts) written to a local file.

#include <QString>

class QIODevice;

namespace b2b {

// Copies `akim` from its start into `dosya` in blocks of at most 1024 bytes, stopping after the
// first block that comes back short. The file is written only when exactly `beklenen` bytes
// arrived (a truncated transfer writes nothing); an expected size of 0 writes nothing. True when
// the file was written.
bool PdfIndirAc(QIODevice &akim, qint64 beklenen, const QString &dosya);

} // namespace b2b
