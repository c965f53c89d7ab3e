// Machine identity (with a made-up sysfs tree), the public address probe against a local echo
// service, the endpoint options and the ayar.ini file.

#include "ayarini.h"
#include "endpoints.h"
#include "machineid.h"
#include "scriptserver.h"
#include "utils.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace b2b;

namespace {

// Creates any missing parent folders first, so one call can lay down a deep sysfs file; the
// content is written byte for byte.
void put(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void mkdir(const QString &path) { QDir().mkpath(path); }

// A block device as sysfs shows it; `physical` gives it a device directory.
void disk(const QString &root, const QString &name, bool physical, const QByteArray &removable = "0\n") {
    mkdir(root + "/block/" + name);
    put(root + "/block/" + name + "/removable", removable);
    // The device folder is what marks the disk as physical. The removable file is always written,
    // "0\n" unless a row passes another value.
    if (physical) mkdir(root + "/block/" + name + "/device");
}

// Makes name a symbolic link to target, creating the link's parent folders first.
void link(const QString &target, const QString &name) {
    QDir().mkpath(QFileInfo(name).absolutePath());
    QVERIFY(QFile::link(target, name));
}

// A partition inside its disk's directory, reachable by device number and by name as in sysfs.
void partition(const QString &root, const QString &disk, const QString &part, const QString &majMin) {
    const QString dir = root + "/block/" + disk + "/" + part;
    put(dir + "/partition", "2\n");
    // These two links let the tree be entered both from the root mount's device number and from
    // the partition's name. Both land in the partition folder inside its disk.
    link(dir, root + "/dev/block/" + majMin);
    link(dir, root + "/class/block/" + part);
}

// A device-mapper device (LVM, encryption) built on the given partitions ("disk/partition").
void mapper(const QString &root, const QString &name, const QByteArray &dmName, const QString &majMin,
            const QStringList &slaves) {
    const QString dir = root + "/block/" + name;
    put(dir + "/dm/name", dmName + "\n");
    put(dir + "/removable", "0\n");
    // Each slave "disk/partition" becomes slaves/<partition>, linking to that partition folder:
    // "nvme0n1/nvme0n1p3" gives dm-0/slaves/nvme0n1p3 pointing at block/nvme0n1/nvme0n1p3.
    for (const QString &s : slaves) link(root + "/block/" + s, dir + "/slaves/" + s.section(u'/', 1));
    link(dir, root + "/dev/block/" + majMin);
    link(dir, root + "/class/block/" + name);
}

// mountinfo with the root file system on `majMin` from `source`, between other mounts.
void rootMount(const QString &root, const QByteArray &majMin, const QByteArray &source, const QByteArray &fs = "ext4") {
    // Only the second line mounts "/". The others, including a vfat mount on 259:1, must not be
    // taken for the root, even in rows where 259:1 exists in the tree.
    put(root + "/mountinfo", "22 28 0:21 / /proc rw,nosuid - proc proc rw\n"
                             "28 1 " + majMin + " / / rw,relatime shared:1 - " + fs + " " + source + " rw\n"
                             "30 28 0:25 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,mode=755\n"
                             "31 28 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n");
}

// The address file ends with a newline as in sysfs, ifindex gives the adapter's index, and the
// device folder marks a hardware adapter.
void adapter(const QString &root, const QString &name, const QByteArray &mac, int index, bool physical) {
    put(root + "/class/net/" + name + "/address", mac + "\n");
    put(root + "/class/net/" + name + "/ifindex", QByteArray::number(index) + "\n");
    if (physical) mkdir(root + "/class/net/" + name + "/device");
}

// A four-byte page header whose last byte holds the serial's length, followed by the serial
// itself. "   S3Z1NB0K 123   " has 18 bytes, so the header ends in 18.
QByteArray vpd80(const QByteArray &serial) {
    QByteArray page;
    page.append(char(0)).append(char(0x80)).append(char(0)).append(char(serial.size()));
    return page + serial;
}

// A loopback HTTP server whose answers a test scripts.
class WebServer {
public:
    // Binds to a free loopback port, serves on its own thread and waits until the server runs, so
    // a test's first request cannot arrive before listening starts.
    explicit WebServer(std::function<void(const httplib::Request &, httplib::Response &)> h) {
        server_.Get("/ip", std::move(h));
        port = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // stop() makes listen_after_bind return, which the join needs; without it the destructor would
    // wait forever.
    ~WebServer() {
        server_.stop();
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/ip").arg(port); }
    int port = 0;

private:
    httplib::Server server_;
    std::thread thread_;
};

} // namespace

// Each data row builds a fake sysfs tree in a fresh temporary folder and states the identifier
// BilgisayarIdAl must derive from it.
class TstMachineId : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void identifier_data() {
        QTest::addColumn<std::function<void(const QString &)>>("build");
        QTest::addColumn<QString>("expected");

        // Blanks around and inside the serial are removed and letters upper-cased. loop0 has no
        // device folder, so only sda counts, and its serial wins over the adapter address.
        QTest::newRow("serial with blanks is one text, upper case") << std::function<void(const QString &)>(
            [](const QString &r) {
                disk(r, "loop0", false);
                disk(r, "sda", true);
                put(r + "/block/sda/device/serial", "  wd-wx 12ab 9c  \n");
                adapter(r, "eth0", "52:54:00:ab:cd:ef", 2, true);
            }) << "WD-WX12AB9C";
        // A serial attribute lying directly in the disk folder is read too.
        QTest::newRow("virtio serial attribute") << std::function<void(const QString &)>([](const QString &r) {
            disk(r, "vda", true);
            put(r + "/block/vda/serial", "vol-0a1b");
        }) << "VOL-0A1B";
        // The serial is taken from the length-prefixed page, with its blanks dropped.
        QTest::newRow("SCSI page 0x80") << std::function<void(const QString &)>([](const QString &r) {
            disk(r, "sda", true);
            put(r + "/block/sda/device/vpd_pg80", vpd80("   S3Z1NB0K 123   "));
        }) << "S3Z1NB0K123";
        // With no serial file, the udev record named b plus the disk's dev number is read, and
        // ID_SERIAL_SHORT, not ID_SERIAL, supplies the identifier.
        QTest::newRow("udev database") << std::function<void(const QString &)>([](const QString &r) {
            disk(r, "sda", true);
            put(r + "/block/sda/dev", "8:0\n");
            put(r + "/udev/b8:0", "S:disk/by-id/x\nE:ID_SERIAL=Maker_Model_ZA1\nE:ID_SERIAL_SHORT=za1 b2\n");
        }) << "ZA1B2";
        // sda is removable and dm-0 has no device folder, so the identifier comes from sdb.
        QTest::newRow("removable and virtual disks are passed over") << std::function<void(const QString &)>(
            [](const QString &r) {
                disk(r, "dm-0", false);
                disk(r, "sda", true, "1\n");
                put(r + "/block/sda/device/serial", "USBSTICK");
                disk(r, "sdb", true);
                put(r + "/block/sdb/device/serial", "INTERNAL1");
            }) << "INTERNAL1";
        // Without a serial, the adapter address is used with colons turned into dashes and letters
        // upper-cased. lo is passed over: it is not hardware and its address is all zeros.
        QTest::newRow("no serial: adapter address") << std::function<void(const QString &)>([](const QString &r) {
            disk(r, "sda", true);
            adapter(r, "lo", "00:00:00:00:00:00", 1, false);
            adapter(r, "eth0", "52:54:00:ab:cd:ef", 2, true);
        }) << "52-54-00-AB-CD-EF";
        QTest::newRow("all-zero addresses are skipped") << std::function<void(const QString &)>(
            [](const QString &r) {
                adapter(r, "eth0", "00:00:00:00:00:00", 2, true);
                adapter(r, "eth1", "0a:1b:2c:3d:4e:5f", 3, true);
            }) << "0A-1B-2C-3D-4E-5F";
        // docker0 has the lower index but is virtual, so the hardware adapter wlp3s0 is chosen.
        QTest::newRow("hardware adapters before virtual ones") << std::function<void(const QString &)>(
            [](const QString &r) {
                adapter(r, "docker0", "02:42:ac:11:00:02", 1, false);
                adapter(r, "wlp3s0", "f0:de:f1:00:11:22", 5, true);
            }) << "F0-DE-F1-00-11-22";
        // A virtual adapter is still used when it is the only one.
        QTest::newRow("only a virtual adapter") << std::function<void(const QString &)>([](const QString &r) {
            adapter(r, "br0", "02:42:ac:11:00:02", 4, false);
        }) << "02-42-AC-11-00-02";
        // The twenty-group ib0 address is not used either, so with no usable serial or address the
        // identifier is empty.
        QTest::newRow("nothing at all") << std::function<void(const QString &)>([](const QString &r) {
            disk(r, "loop0", false);
            adapter(r, "lo", "00:00:00:00:00:00", 1, false);
            adapter(r, "ib0", "80:00:00:48:fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01", 3, true);
        }) << "";
        // The disk under the root file system, whatever other disks come first by name.
        const auto cardReader = [](const QString &r) {
            disk(r, "mmcblk0", true); // a laptop's SD card reader reports itself as fixed
            put(r + "/block/mmcblk0/device/serial", "0x1234abcd");
        };
        QTest::newRow("root on nvme, card reader first by name") << std::function<void(const QString &)>(
            [cardReader](const QString &r) {
                cardReader(r);
                disk(r, "nvme0n1", true);
                put(r + "/block/nvme0n1/device/serial", "S4EWNX0R 12345 ");
                partition(r, "nvme0n1", "nvme0n1p1", "259:1");
                partition(r, "nvme0n1", "nvme0n1p2", "259:2");
                rootMount(r, "259:2", "/dev/nvme0n1p2");
            }) << "S4EWNX0R12345";
        // nvme0n1 comes first by name here, but the root partition sda2 belongs to sda.
        QTest::newRow("root on a partition of sda, nvme data disk") << std::function<void(const QString &)>(
            [](const QString &r) {
                disk(r, "nvme0n1", true);
                put(r + "/block/nvme0n1/device/serial", "DATADISK");
                disk(r, "sda", true);
                put(r + "/block/sda/device/serial", "SYSTEMDISK");
                partition(r, "sda", "sda1", "8:1");
                partition(r, "sda", "sda2", "8:2");
                rootMount(r, "8:2", "/dev/sda2");
            }) << "SYSTEMDISK";
        // The root device 253:0 is a mapper whose slave partition leads back to nvme0n1.
        QTest::newRow("LVM on nvme") << std::function<void(const QString &)>([cardReader](const QString &r) {
            cardReader(r);
            disk(r, "nvme0n1", true);
            put(r + "/block/nvme0n1/device/serial", "LVMNVME");
            partition(r, "nvme0n1", "nvme0n1p3", "259:3");
            mapper(r, "dm-0", "vg-root", "253:0", {"nvme0n1/nvme0n1p3"});
            rootMount(r, "253:0", "/dev/mapper/vg-root");
        }) << "LVMNVME";
        // 0:31 has no link under dev/block, so the disk is found by partition name from the mount
        // source /dev/nvme0n1p2.
        QTest::newRow("btrfs: anonymous device number, named by its source")
            << std::function<void(const QString &)>([cardReader](const QString &r) {
                   cardReader(r);
                   disk(r, "nvme0n1", true);
                   put(r + "/block/nvme0n1/device/serial", "BTRFSNVME");
                   partition(r, "nvme0n1", "nvme0n1p2", "259:2");
                   rootMount(r, "0:31", "/dev/nvme0n1p2", "btrfs");
               }) << "BTRFSNVME";
        // The source names vg-root. dm-1 carries that name, its slave dm-0 is the opened crypt
        // device, and dm-0's slave sdb2 leads to sdb. dm-1 has no dev/block or class/block link,
        // so it can only be reached through its dm/name.
        QTest::newRow("encrypted LVM found by its mapper name") << std::function<void(const QString &)>(
            [cardReader](const QString &r) {
                cardReader(r);
                disk(r, "sdb", true);
                put(r + "/block/sdb/device/serial", "CRYPTSDB");
                partition(r, "sdb", "sdb2", "8:18");
                mapper(r, "dm-0", "sdb2_crypt", "253:0", {"sdb/sdb2"});
                // the volume group on the opened crypt device
                put(r + "/block/dm-1/dm/name", "vg-root\n");
                link(r + "/block/dm-0", r + "/block/dm-1/slaves/dm-0");
                rootMount(r, "0:40", "/dev/mapper/vg-root", "btrfs");
            }) << "CRYPTSDB";
        // When the root disk has no serial, the adapter address is used, not the serial of another
        // disk such as the card reader.
        QTest::newRow("root disk without serial: adapter address") << std::function<void(const QString &)>(
            [cardReader](const QString &r) {
                cardReader(r);
                disk(r, "nvme0n1", true);
                partition(r, "nvme0n1", "nvme0n1p2", "259:2");
                rootMount(r, "259:2", "/dev/nvme0n1p2");
                adapter(r, "enp3s0", "52:54:00:12:34:56", 2, true);
            }) << "52-54-00-12-34-56";
        // An overlay root leads to no disk, so the first fixed disk by name is used: mmcblk0,
        // whose "0x1234abcd" is upper-cased.
        QTest::newRow("container root: first fixed disk by name") << std::function<void(const QString &)>(
            [cardReader](const QString &r) {
                cardReader(r);
                disk(r, "nvme0n1", true);
                put(r + "/block/nvme0n1/device/serial", "NVME");
                rootMount(r, "0:52", "overlay", "overlay");
            }) << "0X1234ABCD";
        // The explicit length 7 keeps the NUL byte inside the fixture; \x01, \x00 and the newline
        // are all dropped.
        QTest::newRow("control bytes in a serial are dropped") << std::function<void(const QString &)>(
            [](const QString &r) {
                disk(r, "nvme0n1", true);
                put(r + "/block/nvme0n1/device/serial", QByteArray("AB\x01" "C\x00" "D\n", 7));
            }) << "ABCD";
    }
    void identifier() {
        QFETCH(std::function<void(const QString &)>, build);
        QFETCH(QString, expected);
        // Every source points into the temporary folder, so nothing of the real machine reaches
        // the result, even for rows that write no udev or mountinfo file.
        QTemporaryDir dir;
        MakineKaynaklari k;
        k.sysfs = dir.path();
        k.udevData = dir.path() + "/udev";
        k.mountinfo = dir.path() + "/mountinfo";
        build(dir.path());
        QCOMPARE(BilgisayarIdAl(k), expected);
        // Computed afresh, the same every time.
        QCOMPARE(BilgisayarIdAl(k), expected);
        // Spaces never appear, whichever source produced the identifier.
        QVERIFY(!BilgisayarIdAl(k).contains(u' '));
    }

    // BilgisayarIdAl without arguments reads the sources set by SetMakineKaynaklari. The previous
    // sources are put back afterwards for the later tests.
    void injectedSourcesAreUsedByDefault() {
        QTemporaryDir dir;
        disk(dir.path(), "sda", true);
        put(dir.path() + "/block/sda/device/serial", "INJECTED 1");
        const MakineKaynaklari before = CurrentMakineKaynaklari();
        MakineKaynaklari k;
        k.sysfs = dir.path();
        k.mountinfo = dir.path() + "/mountinfo";
        SetMakineKaynaklari(k);
        QCOMPARE(BilgisayarIdAl(), QStringLiteral("INJECTED1"));
        SetMakineKaynaklari(before);
    }

    // Runs against the real machine, so only limits are checked: names of at most 15 characters
    // and an inner address of four dotted numbers from 0 to 255.
    void namesAreShortAndAddressIsIpv4() {
        QVERIFY(BilgisayarAdiAl().size() <= 15);
        QVERIFY(!KullaniciAdiAl().isEmpty());
        QVERIFY(KullaniciAdiAl().size() <= 15);
        const QStringList parts = IcIpAl().split(u'.');
        QCOMPARE(parts.size(), 4);
        for (const QString &p : parts) {
            bool ok = false;
            const int v = p.toInt(&ok);
            QVERIFY(ok && v >= 0 && v <= 255);
        }
    }

    // The spaces, tab and CR LF around the probe answer are trimmed away.
    void probeAnswerIsTrimmed() {
        WebServer web([](const httplib::Request &, httplib::Response &res) {
            res.set_content(" \t85.105.1.2 \r\n", "text/plain");
        });
        QCOMPARE(DisIpBul(web.url()), QStringLiteral("85.105.1.2"));
    }

    // Two 503 answers come before success. The injected wait hook records two waits of 1000 ms
    // instead of sleeping, and the third call returns the address.
    void probeRetriesUntilAnswered() {
        std::atomic<int> calls{0};
        WebServer web([&](const httplib::Request &, httplib::Response &res) {
            if (++calls <= 2) {
                res.status = 503; // an error answer counts as a failed attempt
                return;
            }
            res.set_content("10.0.0.7", "text/plain");
        });
        QList<int> waits;
        SetDisIpBekleme([&](int ms) { waits << ms; });
        QCOMPARE(DisIpBul(web.url()), QStringLiteral("10.0.0.7"));
        SetDisIpBekleme({});
        QCOMPARE(calls.load(), 3);
        QCOMPARE(waits, QList<int>({1000, 1000}));
    }

    // Against a closed port every attempt fails. The hook sets the cancel flag on the fifth wait,
    // and exactly five waits show the probe checks the flag after waiting and then gives up with
    // an empty answer.
    void probeOfUnreachableServiceEndsOnlyWhenCancelled() {
        const QString url = QStringLiteral("http://127.0.0.1:%1/ip").arg(test::closedPort());
        std::atomic<bool> iptal{false};
        int waits = 0;
        SetDisIpBekleme([&](int) {
            if (++waits == 5) iptal = true;
        });
        QCOMPARE(DisIpBul(url, &iptal), QString());
        SetDisIpBekleme({});
        QCOMPARE(waits, 5);
    }

    // The handler sleeps 1500 ms while the read time-out is 300 ms, so DisIpDene must fail with
    // this exact error text.
    void probeReadTimeout() {
        // A service that accepts the connection but never answers within the read time-out.
        WebServer web([](const httplib::Request &, httplib::Response &res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("1.1.1.1", "text/plain");
        });
        QString answer, error;
        QVERIFY(!DisIpDene(web.url(), kDisIpConnectTimeoutMs, 300, &answer, &error));
        QCOMPARE(error, QStringLiteral("Read timed out"));
    }

    // A 200000-byte answer is refused even though both time limits leave enough time to read it.
    void probeRejectsHugeAnswers() {
        WebServer web([](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(200000, '1'), "text/plain");
        });
        QString answer, error;
        QVERIFY(!DisIpDene(web.url(), 2000, 2000, &answer, &error));
    }
};

// Each row gives the arguments, the environment as NAME=value, the expected result and, for rows
// that run, the resulting address fields. Error rows leave those fields blank, since options()
// stops before reading them.
class TstEndpoints : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env"); // NAME=value
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("webPort");
        QTest::addColumn<QString>("echo");
        QTest::addColumn<QString>("web");

        // The results are kept as int because the result column is an int column.
        const int run = int(SecenekSonucu::Calistir), err = int(SecenekSonucu::Hata);
        const IstemciAdresleri d = VarsayilanAdresler();
        // With no options the built-in defaults remain, port 9090 included, and the echo and web
        // addresses are derived from them.
        QTest::newRow("built-in") << QStringList{"c"} << QStringList{} << run << d.host << 9090 << d.webPort
                                  << d.echoAdresi() << d.webKoku(d.host);
        // A web port moves both the echo address and the web root onto it.
        QTest::newRow("loopback demo") << QStringList{"c", "--host", "127.0.0.1", "--web-port", "8080"}
                                       << QStringList{} << run << "127.0.0.1" << 9090 << 8080
                                       << "http://127.0.0.1:8080/ip"
                                       << "http://127.0.0.1:8080/";
        QTest::newRow("environment") << QStringList{"c"}
                                     << QStringList{"B2B_HOST=srv.lan", "B2B_PORT=9191", "B2B_WEB_PORT=81"} << run
                                     << "srv.lan" << 9191 << 81 << "http://srv.lan:81/ip"
                                     << "http://srv.lan:81/";
        // Options beat the environment. The web port stays 80, which the derived URLs leave out.
        QTest::newRow("option beats environment")
            << QStringList{"c", "--host=opt.example", "--port", "9000"}
            << QStringList{"B2B_HOST=env.example", "B2B_PORT=9191"} << run << "opt.example" << 9000 << 80
            << "http://opt.example/ip"
            << "http://opt.example/";
        // An own echo URL replaces the derived one, while the web root is still derived from the
        // host.
        QTest::newRow("own echo service")
            << QStringList{"c", "--host", "h", "--echo-url", "https://echo.example/raw"} << QStringList{} << run
            << "h" << 9090 << 80 << "https://echo.example/raw"
            << "http://h/";
        // An IPv6 host is put in brackets inside both URLs.
        QTest::newRow("IPv6 host") << QStringList{"c", "--host", "::1", "--web-port", "8080"} << QStringList{}
                                   << run << "::1" << 9090 << 8080 << "http://[::1]:8080/ip"
                                   << "http://[::1]:8080/";
        // Port 70000 is above 65535 and is refused.
        QTest::newRow("port out of range") << QStringList{"c", "--port", "70000"} << QStringList{} << err << ""
                                           << 0 << 0 << ""
                                           << "";
        QTest::newRow("bad environment port") << QStringList{"c"} << QStringList{"B2B_WEB_PORT=eighty"} << err
                                              << "" << 0 << 0 << ""
                                              << "";
        QTest::newRow("missing value") << QStringList{"c", "--host"} << QStringList{} << err << "" << 0 << 0 << ""
                                       << "";
        QTest::newRow("unknown option") << QStringList{"c", "--hots", "x"} << QStringList{} << err << "" << 0 << 0
                                        << ""
                                        << "";
        // A host containing a slash, a three-part public IP and a non-HTTP echo URL are each
        // refused.
        QTest::newRow("host with a path") << QStringList{"c", "--host", "a/b"} << QStringList{} << err << "" << 0
                                          << 0 << ""
                                          << "";
        QTest::newRow("public IP not IPv4") << QStringList{"c", "--public-ip", "1.2.3"} << QStringList{} << err
                                            << "" << 0 << 0 << ""
                                            << "";
        QTest::newRow("echo not http") << QStringList{"c", "--echo-url", "ftp://x/ip"} << QStringList{} << err
                                       << "" << 0 << 0 << ""
                                       << "";
    }
    void options() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, result);
        QMap<QString, QString> e;
        // The name ends at the first '=' and the value keeps everything after it, further '='
        // signs included.
        for (const QString &kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        IstemciAdresleri a = VarsayilanAdresler();
        QString message;
        const SecenekSonucu r = SecenekleriOku(args, e, a, &message);
        QCOMPARE(int(r), result);
        // A refused row must still produce a message and leave the defaults untouched, so nothing
        // is half applied.
        if (r == SecenekSonucu::Hata) {
            QVERIFY(!message.isEmpty());
            QCOMPARE(a.host, VarsayilanAdresler().host); // nothing half-applied
            return;
        }
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, webPort);
        QFETCH(QString, echo);
        QFETCH(QString, web);
        QCOMPARE(a.host, host);
        QCOMPARE(a.port, port);
        QCOMPARE(a.webPort, webPort);
        QCOMPARE(a.echoAdresi(), echo);
        QCOMPARE(a.webKoku(a.host), web);
    }

    // --machine-id and --help return their own results, and a null message pointer is accepted.
    void machineIdFlag() {
        IstemciAdresleri a = VarsayilanAdresler();
        QCOMPARE(SecenekleriOku({"c", "--machine-id"}, {}, a, nullptr), SecenekSonucu::MakineId);
        QCOMPARE(SecenekleriOku({"c", "--help"}, {}, a, nullptr), SecenekSonucu::Yardim);
    }

    void publicAndLanSettings() {
        IstemciAdresleri a = VarsayilanAdresler();
        a.host = "b2b.example";
        a.lanHost = "10.0.0.5";
        a.publicIp = "198.51.100.7";
        a.webPort = 8080;
        // KamuAdresleriniKur derives the public addresses from the stored host and webPort.
        // SunucuylaAyniAgda is true only for the configured public IP.
        SetAdresler(a);
        KamuAdresleriniKur();
        QCOMPARE(SunucuAdresi(), QStringLiteral("b2b.example"));
        QCOMPARE(ResimAdresi(), QStringLiteral("http://b2b.example:8080/resimgoster.ashx?id="));
        QCOMPARE(WebAdresi(), QStringLiteral("http://b2b.example:8080/"));
        QVERIFY(SunucuylaAyniAgda("198.51.100.7"));
        QVERIFY(!SunucuylaAyniAgda("198.51.100.8"));
        // Switching to the LAN set replaces host with lanHost in all three addresses.
        YerelAgAdresleriniKur();
        QCOMPARE(SunucuAdresi(), QStringLiteral("10.0.0.5"));
        QCOMPARE(ResimAdresi(), QStringLiteral("http://10.0.0.5:8080/resimgoster.ashx?id="));
        QCOMPARE(WebAdresi(), QStringLiteral("http://10.0.0.5:8080/"));
        // Without a public address configured, no answer (not even an empty one) means "same LAN".
        a.publicIp.clear();
        SetAdresler(a);
        QVERIFY(!SunucuylaAyniAgda(QString()));
        QVERIFY(!SunucuylaAyniAgda("198.51.100.7"));
        // Defaults are restored and the endpoint settings cleared, so the state set here does not
        // reach other tests.
        SetAdresler(VarsayilanAdresler());
        ClearEndpointSettings();
    }
};

// dir_ lives as long as the test object, and init removes ayar.ini before every test function, so
// each one starts without a file.
class TstAyarIni : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path() const { return dir_.path() + "/ayar.ini"; }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    // Without a file, dosyaVar is false, remembering defaults to on and both fields are empty.
    void firstStartWithoutFile() {
        const HatirlananGiris g = AyarlariOku(path());
        QVERIFY(!g.dosyaVar);
        QVERIFY(g.hatirla);
        QVERIFY(g.isim.isEmpty() && g.sifre.isEmpty());
    }

    void remembered_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("hatirla");
        QTest::addColumn<QString>("isim");
        QTest::addColumn<QString>("sifre");
        // Only hatırla=0 turns remembering off, and then the stored name and password come back
        // empty. A missing flag, a non-number or any other number counts as on.
        QTest::newRow("remembered") << QByteArray("[kullanici]\nisim=BAYI\nsifre=BAYI123\nhatırla=1\n") << true
                                    << "BAYI"
                                    << "BAYI123";
        QTest::newRow("not remembered: fields stay empty")
            << QByteArray("[kullanici]\nisim=BAYI\nsifre=BAYI123\nhatırla=0\n") << false << ""
            << "";
        QTest::newRow("flag missing: true") << QByteArray("[kullanici]\nisim=A\nsifre=B\n") << true << "A"
                                            << "B";
        QTest::newRow("flag not a number: true") << QByteArray("[kullanici]\nisim=A\nsifre=B\nhatırla=evet\n")
                                                 << true << "A"
                                                 << "B";
        QTest::newRow("any other number: true") << QByteArray("[kullanici]\nisim=A\nsifre=B\nhatırla=2\n") << true
                                                << "A"
                                                << "B";
        // A UTF-8 BOM, CRLF endings, upper-case section and key names, and blanks around names and
        // values are all tolerated.
        QTest::newRow("CRLF, BOM, case of names, blanks")
            << QByteArray("\xEF\xBB\xBF[KULLANICI]\r\n  Isim = AHMET \r\nSIFRE=X1\r\nhatırla=1\r\n") << true
            << "AHMET"
            << "X1";
        // A file in the old program's legacy encoding is still read: its flag is found and is 0.
        QTest::newRow("Windows-1254 file from the old program")
            << QByteArray("[kullanici]\r\nisim=\xDE\x45N\r\nsifre=\xD6Z\r\nhat\xFDrla=0\r\n") << false << ""
            << "";
        // Keys of other sections are ignored, even a hatırla=0 there.
        QTest::newRow("other sections do not count")
            << QByteArray("[baska]\nisim=X\nhatırla=0\n[kullanici]\nisim=Y\nsifre=Z\n") << true << "Y"
            << "Z";
        // Quotes around a value are removed and the blanks inside them are kept.
        QTest::newRow("quoted value keeps its blanks") << QByteArray("[kullanici]\nisim=\" A B \"\nsifre=C\n")
                                                       << true << " A B "
                                                       << "C";
    }
    void remembered() {
        QFETCH(QByteArray, file);
        QFETCH(bool, hatirla);
        QFETCH(QString, isim);
        QFETCH(QString, sifre);
        put(path(), file);
        const HatirlananGiris g = AyarlariOku(path());
        QVERIFY(g.dosyaVar);
        QCOMPARE(g.hatirla, hatirla);
        QCOMPARE(g.isim, isim);
        QCOMPARE(g.sifre, sifre);
    }

    // The file is written as plain UTF-8 with exactly this layout and with mode 0600, so only the
    // owner can read and write it.
    void writtenAsReadableUtf8With0600() {
        QVERIFY(AyarlariYaz(path(), "BAYI", "ŞİFRE1", false));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        QCOMPARE(raw, QByteArray("[kullanici]\nisim=BAYI\nsifre=\xC5\x9E\xC4\xB0" "FRE1\nhat\xC4\xB1rla=0\n"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // Unchecked box: both texts were written, and the next start shows empty fields.
        const HatirlananGiris g = AyarlariOku(path());
        QVERIFY(!g.hatirla);
        QVERIFY(g.isim.isEmpty());
    }

    // Rewriting keeps the leading comment, the other sections and the unknown keys of kullanici.
    // It also removes the read permission for others that the file had before.
    void rewriteKeepsOtherContentAndTightensMode() {
        put(path(), "; kept\n[baska]\nanahtar=deger\n\n[kullanici]\nisim=ESKI\nek=1\n");
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(AyarlariYaz(path(), " BOŞLUK ", "S", true));
        IniDosyasi ini;
        QVERIFY(ini.Yukle(path()));
        QCOMPARE(ini.OkuYazi("baska", "anahtar"), QStringLiteral("deger"));
        QCOMPARE(ini.OkuYazi("kullanici", "ek"), QStringLiteral("1"));
        QVERIFY(ini.Metin().startsWith("; kept\n"));
        const HatirlananGiris g = AyarlariOku(path());
        QCOMPARE(g.isim, QStringLiteral(" BOŞLUK ")); // outer blanks survive the round trip
        QCOMPARE(g.sifre, QStringLiteral("S"));
        QCOMPARE(int(QFile::permissions(path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
    }

    // A missing folder is not created; the write fails and fills in the error text.
    void unwritableFolderIsReported() {
        QString error;
        QVERIFY(!AyarlariYaz(dir_.path() + "/missing/dir/ayar.ini", "A", "B", true, &error));
        QVERIFY(!error.isEmpty());
    }
};

// The three test classes run in turn, and OR-ing their results gives a non-zero exit code if any
// of them fails. Each object lives in its own scope, so TstAyarIni's temporary folder is removed
// at its closing brace.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        TstMachineId t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        TstEndpoints t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        TstAyarIni t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}

#include "tst_appcore.moc"
