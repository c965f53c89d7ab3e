/*
 * Fills the add-to-basket dialog from a source record set's current row, fetches an item's large
 * picture and turns a caught exception into a message tagged with its type. Prices and discounts
 * are copied unless a stock row has a negative K, and the discount caption depends on whether the
 * row counts as campaign, new or plain. Price fields are editable only for customer types 1 and 2.
 * The picture is shown only when the bytes read match the size the server reported; any failure
 * becomes one message.
 */
#include "sepeteekle.h"

#include "asyncresim.h"
#include "errors.h"
#include "numfmt.h"
#include "proxim.h"
#include "stokayarinti.h"
#include "uiseam.h"
#include "utils.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <stdexcept>

namespace b2b {

namespace {

// A local type, so HataTuruVeMetni can tag picture decoding failures as EJPEG.
class JpegHatasi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

void SepeteEkleDoldur(Tstokayarinti &d, RecordSet &kaynak, EklemeKaynagi tur, int musteriTipi) {
    auto f = [&](const char *name) { return kaynak.FieldByName(QLatin1String(name)); };
    d.kdvoran = f("KDV").AsFloat();
    d.barkod->setText(f("BARKOD").AsString());
    d.adi->setText(f("ADI").AsString());
    d.marka->setText(f("MARKA").AsString());
    d.finishkod->setText(f("FINISHKOD").AsString());
    d.model->setText(f("MODEL").AsString());

    const double k = f("K").AsFloat();
    const QString indirimYazi = f("INDIRIMYAZI").AsString();
    // A stock row whose campaign flag is neither 0 nor above it keeps the dialog's defaults.
    const bool fiyatlar = tur != EklemeKaynagi::Stok || k >= 0;
    if (fiyatlar) {
        ParaKutusu *oranlar[] = {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4};
        // Fields IND1 to IND4 go to the four discount boxes in that order.
        for (int i = 0; i < 4; ++i) oranlar[i]->setValue(kaynak.FieldByName(QStringLiteral("IND%1").arg(i + 1)).AsFloat());
        d.birimfiyat->setValue(f("FIYAT").AsFloat());
        const double kdvDahil = f("KDVDAHIL").AsFloat();
        // A new item with K not above 0 gets its VAT-inclusive amount from NETFIYAT, for example
        // 100 with KDV 18 gives 100 × 1.18 = 118.00. Every other row shows KDVDAHIL as stored.
        if (tur == EklemeKaynagi::Yeniler && !(k > 0))
            d.kdvdahiltutar->setValue(IkiHaneYuvarla(f("NETFIYAT").AsFloat() * (f("KDV").AsFloat() / 100.0 + 1.0)));
        else
            d.kdvdahiltutar->setValue(kdvDahil);
        d.indtutar->setValue(f("NETFIYAT").AsFloat());
        // kdvlifiyat keeps the stored KDVDAHIL even when the shown amount was recalculated above.
        d.kdvlifiyat = kdvDahil;

        // A row from the campaign tab, or any row whose K is above 0, is captioned as
        // campaign-priced.
        const bool kampanyali = tur == EklemeKaynagi::Kampanya || k > 0;
        if (kampanyali) {
            d.Label2->setText(QStringLiteral("Kampanyalı Fiyat:"));
            d.indirimoran->setText(QStringLiteral("Kampanyalı ") + indirimYazi);
        } else if (tur == EklemeKaynagi::Yeniler) {
            d.indirimoran->setText(QStringLiteral("İndirim:  % ") + indirimYazi);
        } else {
            d.indirimoran->setText(QStringLiteral("İndirim: %") + indirimYazi);
        }
    }

    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    d.birimfiyat->setReadOnly(!temsilci);
    for (ParaKutusu *o : {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4}) o->setReadOnly(!temsilci);
    // Types 1 and 2 see the grid panel, except when the row comes from the campaign tab.
    d.GridPanel2->setVisible(temsilci && tur != EklemeKaynagi::Kampanya);
}

void ResimGetir(Connection &bagc, int stokno, TAsyncResim *resim) {
    if (!BaglantiKur(bagc, 1)) return;
    try {
        TServerMethods1Client proxy(bagc);
        qint64 boy = 0;
        QByteArray akis = proxy.ResimVer5(stokno, boy);
        // A size of 0 skips reading and decoding entirely.
        if (boy != 0) {
            // Read in blocks until one comes back short; only a complete picture is shown.
            QBuffer kaynak(&akis);
            kaynak.open(QIODevice::ReadOnly);
            QByteArray alinan;
            char blok[1024];
            for (;;) {
                const qint64 n = kaynak.read(blok, sizeof blok);
                if (n > 0) alinan.append(blok, int(n));
                // A block shorter than 1024 bytes ends the loop, so 2500 bytes read as 1024, 1024
                // and 452. An exact multiple ends on a 0-byte read.
                if (n < qint64(sizeof blok)) break;
            }
            // When the byte count differs from boy, nothing is shown and no message appears.
            if (alinan.size() == boy) {
                QImage img;
                // Bytes that do not decode as JPEG throw JpegHatasi, so the catch below reports
                // them as EJPEG.
                if (!img.loadFromData(alinan, "JPEG")) throw JpegHatasi("Resim JPEG olarak okunamadı");
                if (resim) resim->setPicture(img);
            }
        }
    } catch (...) {
        // Any exception from the call, the read or the decode ends in one plain message, and the
        // connection is still closed below.
        UiSeam::current().plainMessage(HataTuruVeMetni(std::current_exception()));
    }
    bagc.Close();
}

QString HataTuruVeMetni(std::exception_ptr e) {
    // Types not listed, and a null pointer, keep the generic Exception tag. The text after the
    // colon comes from HataMetni, giving for example "RemoteError: " followed by the error's
    // message.
    QString tur = QStringLiteral("Exception");
    try {
        if (e) std::rethrow_exception(e);
    } catch (const JpegHatasi &) {
        tur = QStringLiteral("EJPEG");
    } catch (const RemoteError &) {
        tur = QStringLiteral("RemoteError");
    } catch (const RecordSetError &) {
        tur = QStringLiteral("RecordSetError");
    } catch (...) {
    }
    return tur + QStringLiteral(": ") + HataMetni(e);
}

} // namespace b2b
