#pragma once
// The basket kept on the server: selection, totals, row changes and deletion, sending the order.

#include "sekmesayfasi.h"

#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;

namespace b2b {

class SepetSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    SepetSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    void Goster() override { ssepetShow(); }

    // The tab became current: the basket in the background, the overdue warning alongside.
    void ssepetShow();
    // Reloads the basket over a new connection (customer switch, stock list, order sending).
    void SepetYukle();
    // The change dialog of the basket row with this line number.
    void SepetSatirDegistir(int sirano);
    // Totals of the selected rows, rounded to cents after every addition.
    void ToplamlariHesapla();
    // Stores one row's selection with the server.
    void SecimKaydet(int sirano, int secim);
    // The overdue warning, fetched on a thread of its own.
    void CariBakiyeUyariBak();
    // Sends the order from the basket as the server holds it; true when the server took it.
    bool SiparisGonder(int kargoyeni, int kargo, const QString &aciklama, int teslim);

    void cxGridDBTableView1DblClick();
    void Deitir1Click();
    void Button4Click(); // "Hepsini Seç"
    void Button5Click(); // "Seçimleri Kaldır"
    void SatrSil1Click();
    void HepsiniSil1Click();
    void Button1Click(); // "Gönder"
    void Button2Click(); // "Excel Kaydet"

    // Whether the selections of "Hepsini Seç" / "Seçimleri Kaldır" are still being stored.
    bool SecimSuruyor() const { return secimSuruyor_; }

    // The main window's search box (it lives in the search bar above the tabs).
    QLineEdit *araedit = nullptr;

    DataGrid *cxGrid2 = nullptr;
    RecordSet *sepet = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Deitir1 = nullptr;
    QAction *SatrSil1 = nullptr;
    QAction *HepsiniSil1 = nullptr;
    QWidget *panelsec = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QLabel *lbluyarbakiye = nullptr;
    QProgressBar *secimIlerleme = nullptr; // progress of storing every row's selection
    QWidget *Panel4 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr; // "Gönder"
    QPushButton *Button2 = nullptr; // "Excel Kaydet"

Q_SIGNALS:
    // Every selection of "Hepsini Seç" / "Seçimleri Kaldır" has been sent.
    void secimlerKaydedildi();
    // The overdue warning arrived (possibly empty).
    void uyariGeldi(const QString &text);

private:
    void SecimleriAyarla(int deger);
    void secimBitti(int baglanamayan);
    void islemlerEtkin(bool on);
    // The focused row made current; its SIRANO, or -1 without a focused row.
    int odakliSatir();
    QString alan(const char *name);

    bool secimSuruyor_ = false;
    bool bekleyenYukleme_ = false; // a reload asked for while selections were being stored
    quint64 uyariNesli_ = 0;
};

} // namespace b2b
