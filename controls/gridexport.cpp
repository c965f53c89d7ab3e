/*
 * Writes the rows a GridModel shows into an .xlsx workbook through libxlsxwriter, or without that
 * library only reports that export is unavailable. writeGridWorkbook switches the thread to C
 * number rules, writes a bold header row with column widths, then the records: group by group with
 * a caption row and summary row each, or the filtered records in order, and last the footer
 * summary. Writer reuses one format object per number format and boldness and leaves empty text
 * and invalid dates blank. Only the first error is kept, and it is reported with the path after
 * the workbook is closed.
 */
#include "gridexport.h"

#include "gridmodel.h"
#include "recordset.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

#ifdef B2B_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace b2b {

// The display format is handed to the workbook unchanged.
QString excelNumberFormat(const QString &displayFormat) { return displayFormat; }

#ifdef B2B_HAVE_XLSXWRITER

namespace {

class Writer {
public:
    Writer(lxw_workbook *wb, lxw_worksheet *ws) : wb_(wb), ws_(ws) {}

    // Every workbook_add_format adds a format to the workbook, so each format string, with "|b"
    // appended when bold, maps to one cached object that later cells reuse.
    lxw_format *format(const QString &numFormat, bool bold = false) {
        const QString key = numFormat + (bold ? QStringLiteral("|b") : QString());
        auto it = formats_.constFind(key);
        if (it != formats_.constEnd()) return *it;
        lxw_format *f = workbook_add_format(wb_);
        if (!numFormat.isEmpty()) format_set_num_format(f, numFormat.toUtf8().constData());
        if (bold) format_set_bold(f);
        formats_.insert(key, f);
        return f;
    }

    lxw_error text(lxw_row_t r, lxw_col_t c, const QString &s, lxw_format *f = nullptr) {
        // An empty string writes nothing, leaving the cell blank rather than holding an empty
        // string.
        if (s.isEmpty()) return LXW_NO_ERROR;
        // A cell holds at most 32767 characters.
        const QByteArray utf8 = (s.size() > 32767 ? s.left(32767) : s).toUtf8();
        return worksheet_write_string(ws_, r, c, utf8.constData(), f);
    }

    lxw_error number(lxw_row_t r, lxw_col_t c, double v, lxw_format *f = nullptr) {
        // NaN and infinities have no spreadsheet number, so they are written as the text
        // QString::number gives them.
        if (!std::isfinite(v)) return text(r, c, QString::number(v), f);
        return worksheet_write_number(ws_, r, c, v, f);
    }

    lxw_error dateTime(lxw_row_t r, lxw_col_t c, const QDateTime &dt, const QString &fmt) {
        if (!dt.isValid()) return LXW_NO_ERROR;
        lxw_datetime d{};
        d.year = dt.date().year();
        d.month = dt.date().month();
        d.day = dt.date().day();
        d.hour = dt.time().hour();
        d.min = dt.time().minute();
        // Milliseconds become fractional seconds: 12:30:05.250 gives sec 5.25.
        d.sec = dt.time().second() + dt.time().msec() / 1000.0;
        return worksheet_write_datetime(ws_, r, c, &d, format(fmt));
    }

    lxw_error boolean(lxw_row_t r, lxw_col_t c, bool v) { return worksheet_write_boolean(ws_, r, c, v ? 1 : 0, nullptr); }

private:
    lxw_workbook *wb_;
    lxw_worksheet *ws_;
    QHash<QString, lxw_format *> formats_;
};

QString errorText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

// The workbook writer prints numbers with the C library, which follows the process's numeric
// locale: on a Turkish desktop 1234.5 would be written "1234,5", which no spreadsheet program
// reads as a number. The writing thread uses the C rules for numbers while a workbook is written.
class CSayiKurallari {
public:
    CSayiKurallari() {
        // Only the numeric category of a copy of the global locale is replaced; newlocale takes
        // over `base` on success, so it is freed here only when newlocale fails.
        if (locale_t base = duplocale(LC_GLOBAL_LOCALE)) {
            c_ = newlocale(LC_NUMERIC_MASK, "C", base);
            if (!c_) freelocale(base);
        }
        // uselocale changes only the calling thread; the previous locale is kept so the destructor
        // can put it back.
        if (c_) old_ = uselocale(c_);
    }
    ~CSayiKurallari() {
        if (!c_) return;
        uselocale(old_);
        freelocale(c_);
    }
    CSayiKurallari(const CSayiKurallari &) = delete;
    CSayiKurallari &operator=(const CSayiKurallari &) = delete;

private:
    locale_t c_ = nullptr;
    locale_t old_ = nullptr;
};

} // namespace

bool writeGridWorkbook(const GridModel &model, const std::vector<ExportColumn> &columns, const QString &path,
                       QString *error) {
    // Constructed first so every write and workbook_close run under C number rules, and destroyed
    // on every return path.
    const CSayiKurallari cSayilari;
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook_options options{};
    // Constant-memory mode is off, so the whole sheet stays in memory until workbook_close writes
    // the file.
    options.constant_memory = LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        if (error) *error = QStringLiteral("%1: cannot create the workbook").arg(path);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    Writer w(wb, ws);
    lxw_error first = LXW_NO_ERROR;
    // Only the first failure is remembered; later writes still run.
    auto keep = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && first == LXW_NO_ERROR) first = e;
    };

    const RecordSet *rs = model.recordSet();
    // A bold format without a number format, shared by the header and group caption rows.
    lxw_format *bold = w.format(QString(), true);
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec &cs = model.columnSpec(columns[i].column);
        keep(w.text(0, lxw_col_t(i), cs.headerText(), bold));
        // Roughly 7 px per character: a 140 px column becomes 20 characters wide, an unknown width
        // 12, and no column exceeds 100.
        const double chars = columns[i].pixelWidth > 0 ? columns[i].pixelWidth / 7.0 : 12.0;
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::min(chars, 100.0), nullptr);
    }
    lxw_row_t row = 1;

    auto writeRecord = [&](int rec) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const int column = columns[i].column;
            const ColumnSpec &cs = model.columnSpec(column);
            const int f = model.fieldIndex(column);
            const lxw_col_t c = lxw_col_t(i);
            // A column with no field, no record set or a null value leaves its cell blank.
            if (f < 0 || !rs || rs->Data().isNull(rec, f)) continue;
            switch (cs.kind) {
            case CellKind::Picture:
            case CellKind::Custom: continue;
            // Icon cells export their display text, and check boxes become booleans, true only for
            // the value 1.
            case CellKind::Icon: keep(w.text(row, c, model.displayText(rec, column))); continue;
            case CellKind::CheckBox: keep(w.boolean(row, c, rs->Value(rec, f).toInt() == 1)); continue;
            default: break;
            }
            // Other cells are written from the raw stored values, so numbers and dates stay typed
            // rather than becoming their display text.
            const Column &col = rs->Data().columns[size_t(f)];
            switch (col.def.kind) {
            case FieldKind::Integer:
            case FieldKind::LargeInt:
                keep(w.number(row, c, double(col.ints[size_t(rec)]),
                              col.displayFormat.isEmpty() ? nullptr : w.format(excelNumberFormat(col.displayFormat))));
                break;
            case FieldKind::Float:
            case FieldKind::Currency:
            case FieldKind::Bcd:
                keep(w.number(row, c, col.reals[size_t(rec)],
                              col.displayFormat.isEmpty() ? nullptr : w.format(excelNumberFormat(col.displayFormat))));
                break;
            case FieldKind::Boolean: keep(w.boolean(row, c, col.ints[size_t(rec)] != 0)); break;
            case FieldKind::Date:
                keep(w.dateTime(row, c, daysToDateTime(col.reals[size_t(rec)]), QStringLiteral("dd.mm.yyyy")));
                break;
            case FieldKind::Time:
                keep(w.dateTime(row, c, daysToDateTime(col.reals[size_t(rec)]), QStringLiteral("hh:mm:ss")));
                break;
            case FieldKind::DateTime: {
                const QDateTime dt = daysToDateTime(col.reals[size_t(rec)]);
                // A date-time at exactly midnight gets the date-only format.
                keep(w.dateTime(row, c, dt,
                                dt.time() == QTime(0, 0) ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:mm:ss")));
                break;
            }
            case FieldKind::Text: keep(w.text(row, c, col.texts[size_t(rec)])); break;
            case FieldKind::Blob: break;
            }
        }
        ++row;
    };

    // valueOf gives each column's summary value; columns with an invalid value stay blank, and the
    // row advances only when at least one value was written.
    auto writeSummaryRow = [&](auto valueOf) {
        bool any = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant v = valueOf(columns[i].column);
            if (!v.isValid()) continue;
            any = true;
            const int f = model.fieldIndex(columns[i].column);
            QString fmt;
            if (f >= 0 && rs) fmt = rs->Data().columns[size_t(f)].displayFormat;
            // Integer results are counts, so the field's display format is dropped for them: a
            // count of 37 in a "0.00" currency column is written as plain 37.
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) fmt.clear(); // counts
            keep(w.number(row, lxw_col_t(i), v.toDouble(), w.format(excelNumberFormat(fmt), true)));
        }
        if (any) ++row;
    };

    if (model.groupCount() > 0) {
        const auto gcols = model.groupSummaryColumns();
        for (int g = 0; g < model.groupCount(); ++g) {
            keep(w.text(row, 0, model.groupText(g), bold));
            ++row;
            const int *recs = model.groupRecords(g);
            // groupRecords returns groupRecordCount(g) record indexes for group g.
            for (int i = 0; i < model.groupRecordCount(g); ++i) writeRecord(recs[i]);
            if (!gcols.empty())
                writeSummaryRow([&](int column) { return model.groupFooterValue(g, column); });
        }
    } else {
        for (int rec : model.filteredRecords()) writeRecord(rec);
    }
    // The footer summary follows the last group or the last filtered record.
    if (model.layout().footer) writeSummaryRow([&](int column) { return model.footerValue(column); });

    // The file is only written here; a close error is reported only when no write failed before
    // it.
    const lxw_error closed = workbook_close(wb);
    if (first == LXW_NO_ERROR) first = closed;
    if (first != LXW_NO_ERROR) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, errorText(first));
        return false;
    }
    return true;
}

#else

// Without libxlsxwriter every call fails with this message and writes no file.
bool writeGridWorkbook(const GridModel &, const std::vector<ExportColumn> &, const QString &path, QString *error) {
    if (error) *error = QStringLiteral("%1: spreadsheet export is not available in this build").arg(path);
    return false;
}

#endif

} // namespace b2b
