/*
 * Supplies the fixed column captions, each action's cell text, the reverse parse of an action cell
 * and the style an action gives its row. SimActionStyle builds on ParseSimAction, so an
 * unrecognised action text yields no style and the row keeps its tick and colour.
 */
#include "coordinator/SimRow.h"

#include <QLatin1StringView>
#include <utility>

const std::array<QString, kSimColumnCount>& SimColumnCaptions() {
    // Built once, on the first call; the returned reference stays valid for the whole run.
    static const std::array<QString, kSimColumnCount> captions = {
        QStringLiteral("Old File Name"), QStringLiteral("Folder"), QStringLiteral("Track"),
        QStringLiteral("Album"),         QStringLiteral("Artist"), QStringLiteral("Title"),
        QStringLiteral("New File Name"), QStringLiteral("Action"),
    };
    return captions;
}

QString SimActionText(SimAction action) {
    switch (action) {
    case SimAction::Change: return QStringLiteral("Change");
    case SimAction::ChangeQ: return QStringLiteral("Change ??");
    case SimAction::NoChange: return QStringLiteral("No Change");
    case SimAction::Delete: return QStringLiteral("Delete");
    }
    return QString();
}

std::optional<SimAction> ParseSimAction(QStringView text) {
    static constexpr std::pair<QLatin1StringView, SimAction> actions[] = {
        {QLatin1StringView("Change"), SimAction::Change},
        {QLatin1StringView("Change ??"), SimAction::ChangeQ},
        {QLatin1StringView("No Change"), SimAction::NoChange},
        {QLatin1StringView("Delete"), SimAction::Delete},
    };
    for (const auto& [name, action] : actions)
        if (text.size() == name.size() && text.compare(name, Qt::CaseInsensitive) == 0) return action;
    return std::nullopt;
}

std::optional<SimRowStyle> SimActionStyle(QStringView action, const CoordinatorAdvOptions& options) {
    const std::optional<SimAction> parsed = ParseSimAction(action);
    if (!parsed) return std::nullopt;
    switch (*parsed) {
    case SimAction::Change: return SimRowStyle{true, options.lngColourChange};
    case SimAction::ChangeQ: return SimRowStyle{true, options.lngColourChangeQ};
    // The only action that unticks its row, so Apply leaves such files alone.
    case SimAction::NoChange: return SimRowStyle{false, options.lngColourNoChange};
    case SimAction::Delete: return SimRowStyle{true, options.lngColourDelete};
    }
    return std::nullopt;
}
