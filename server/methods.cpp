#include "methods.h"

#include "database.h"
#include "methodbase.h"

namespace b2b::server {

namespace {

const impl::MethodTable &methodTable() {
    static const impl::MethodTable t = [] {
        impl::MethodTable m;
        impl::registerCatalogueMethods(m);
        impl::registerOrderMethods(m);
        impl::registerAccountMethods(m);
        impl::registerReportMethods(m);
        impl::registerStartupMethods(m);
        impl::registerMailMethods(m);
        return m;
    }();
    return t;
}

} // namespace

std::vector<WireValue> callMethod(ServerContext &ctx, const MethodSpec &m, std::vector<WireValue> &inputs) {
    const auto &t = methodTable();
    const auto it = t.find(m.name);
    if (it == t.end()) throw RemoteError(QStringLiteral("Method %1 is not implemented").arg(QLatin1String(m.name)));
    for (size_t i = 0; i < inputs.size() && i < m.inputs.size(); ++i) {
        if (const QString *s = std::get_if<QString>(&inputs[i]); s && s->size() > kMaxTextParameter)
            throw RemoteError(QStringLiteral("Parameter %1 (%2) is longer than %3 characters")
                                  .arg(i)
                                  .arg(QLatin1String(m.inputs[i].name))
                                  .arg(kMaxTextParameter));
    }
    const impl::Args args(m, inputs);
    // A method is one unit of work: when the engine gives up on it for a concurrent transaction, it
    // runs again from the start, and the caller never sees the conflict.
    std::vector<WireValue> out = ctx.db.retrying([&] { return it->second(ctx, args); });
    if (int(out.size()) != m.answerLength())
        throw RemoteError(QStringLiteral("Internal error: %1 produced %2 values").arg(QLatin1String(m.name)).arg(out.size()));
    return out;
}

} // namespace b2b::server
