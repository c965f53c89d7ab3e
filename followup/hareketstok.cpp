/*
 * Shows a given set of stock movement rows in a grid, with a single button that closes the dialog.
 * The constructor loads the table into `har` while the grid is detached from it and its redrawing
 * is suspended. It then reattaches the grid, which is bound to `har` again only after every row is
 * in.
 */
#include "hareketstok.h"

#include "grid.h"
#include "uiseam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace b2b {

Thareket_stok::Thareket_stok(QWidget *AOwner, TableData _data) : QDialog(AOwner) {
    setObjectName(QStringLiteral("hareket_stok"));
    setWindowTitle(QStringLiteral("Stok Hareketleri"));
    auto *v = new QVBoxLayout(this);
    har = new RecordSet(this);
    har->setObjectName(QStringLiteral("har"));
    cxGrid1 = new DataGrid(stokHareketLayout(), this);
    cxGrid1->setRecordSet(har);
    v->addWidget(cxGrid1, 1);
    auto *alt = new QHBoxLayout;
    alt->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    alt->addWidget(Button1);
    v->addLayout(alt);
    connect(Button1, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button1Click(); }, this); });

    // The record set's own number formats stay: movements are shown as the server sent them.
    cxGrid1->beginUpdate();
    // The load runs between `detach` and `attach`, so the grid is rebound only to the complete
    // set.
    cxGrid1->detach();
    har->Load(std::move(_data));
    cxGrid1->attach();
    cxGrid1->endUpdate();
    resize(1100, 560);
}

void Thareket_stok::Button1Click() { close(); }

} // namespace b2b
