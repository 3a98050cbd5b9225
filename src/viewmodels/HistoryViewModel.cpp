/*
 * Keeps the store's history in a table model and exposes it through a filter proxy that applies
 * the kind filter and the search text. Whenever the store reports that its history changed, the
 * table model is refilled from the store.
 */
#include "viewmodels/HistoryViewModel.h"

#include "core/state/WorkbenchStore.h"
#include "viewmodels/HistoryFilterProxy.h"
#include "viewmodels/HistoryTableModel.h"
#include "viewmodels/Publish.h"
#include "viewmodels/WorkbenchContext.h"

HistoryViewModel::HistoryViewModel(WorkbenchContext& context, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_records(new HistoryTableModel(this)),
      m_shown(new HistoryFilterProxy(this)) {
    // The proxy is attached before the first sync, so the initial records already pass through the
    // filter.
    m_shown->setSourceModel(m_records);
    connect(&context.workbenchStore(), &WorkbenchStore::historyChanged, this, &HistoryViewModel::syncRecords);
    // Fills the table at construction, before any historyChanged arrives.
    syncRecords();
}

void HistoryViewModel::setHistoryFilter(const std::optional<ArchiveActivityKind>& value) {
    // An unchanged value returns early, so the proxy does not filter again.
    if (value == m_historyFilter) return;
    m_shown->setKindFilter(value);
    publish(this, m_historyFilter, value);
}

void HistoryViewModel::setHistorySearch(const QString& value) {
    if (value == m_historySearch) return;
    m_shown->setSearch(value);
    publish(this, m_historySearch, value);
}

QAbstractItemModel* HistoryViewModel::shownRecords() const { return m_shown; }

// Counts the rows left after the kind filter and the search, not all records.
int HistoryViewModel::shownCount() const { return m_shown->rowCount(); }

// Only the store is cleared here. The table changes only when syncRecords runs.
void HistoryViewModel::clearHistory() { m_context.workbenchStore().clearHistory(); }

void HistoryViewModel::syncRecords() {
    m_records->setRecords(m_context.workbenchStore().history());
    // Emitted after the records are replaced, so a reader of shownCount sees the new count.
    Q_EMIT changed();
}
