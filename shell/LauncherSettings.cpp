/*
 * Reads and writes the launcher bar's stay-on-top flag in section "Integrator", each under its own
 * trail name; the stored default text is "1", and any integer other than 1 reads as not on top.
 */
#include "shell/LauncherSettings.h"

#include "foundation/Errors.h"
#include "foundation/StoredValues.h"

namespace {

const QString kIntegrator = QStringLiteral("Integrator");

const QString kTicked = QStringLiteral("1");

}  // namespace

void IntegratorSettings::Read() {
    WithTrail(QStringLiteral("ReadIntegratorSettings"),
              [&] { CheckStayOnTop = Stored::Integer(kIntegrator, QStringLiteral("StayOnTop"), kTicked) == 1; });
}

void IntegratorSettings::Write() const {
    WithTrail(QStringLiteral("WriteIntegratorSettings"),
              [&] { Stored::SaveCheck(kIntegrator, QStringLiteral("StayOnTop"), CheckStayOnTop); });
}
