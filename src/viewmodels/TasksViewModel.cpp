/*
 * Adapts the workbench store's task list to the tasks page. A TaskListModel holds the store's
 * tasks, and a TaskFilterProxy over it narrows the rows to the chosen status. Each store
 * tasksChanged first refreshes those rows and then re-emits tasksChanged. The user's task commands
 * go straight to the store by id, and TaskPageRules works out the condition text and filter
 * buttons from the store's state.
 */
#include "viewmodels/TasksViewModel.h"

#include "core/state/WorkbenchStore.h"
#include "viewmodels/Publish.h"
#include "viewmodels/TaskFilterProxy.h"
#include "viewmodels/TaskListModel.h"
#include "viewmodels/WorkbenchContext.h"

TasksViewModel::TasksViewModel(WorkbenchContext& context, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_rows(new TaskListModel(this)),
      m_shownRows(new TaskFilterProxy(this)) {
    // The proxy reads from m_rows. Both are Qt children of this object, so they live and die with
    // it.
    m_shownRows->setSourceModel(m_rows);
    // The rows first, so that the page reading them for tasksChanged() finds them up to date.
    connect(&context.workbenchStore(), &WorkbenchStore::tasksChanged, this, &TasksViewModel::syncRows);
    connect(&context.workbenchStore(), &WorkbenchStore::tasksChanged, this, &TasksViewModel::tasksChanged);
    // Fills the rows once now, because the store can already hold tasks before any tasksChanged
    // arrives.
    syncRows();
}

void TasksViewModel::setTaskFilter(const std::optional<ArchiveActivityStatus>& value) {
    // An unchanged filter returns here, so the proxy is not narrowed again and publish is not
    // called.
    if (value == m_taskFilter) return;
    // The proxy takes the new status before publish is called with the value.
    m_shownRows->setStatusFilter(value);
    publish(this, m_taskFilter, value);
}

QAbstractItemModel* TasksViewModel::shownTaskRows() const { return m_shownRows; }

QString TasksViewModel::taskListCondition() const {
    const WorkbenchStore& store = m_context.workbenchStore();
    return TaskPageRules::conditionText(store.unreadTasks(), store.tasksFilePath());
}

const QList<ArchiveTask>& TasksViewModel::tasks() const { return m_context.workbenchStore().tasks(); }

QList<TaskPageRules::FilterButton> TasksViewModel::filterButtons() const {
    return TaskPageRules::filterButtons(tasks());
}

void TasksViewModel::pauseTask(const QUuid& id) { m_context.workbenchStore().pauseTask(id); }

void TasksViewModel::cancelTask(const QUuid& id) { m_context.workbenchStore().cancelTask(id); }

// The page's remove is the store's deleteTask.
void TasksViewModel::removeTask(const QUuid& id) { m_context.workbenchStore().deleteTask(id); }

void TasksViewModel::clearCompletedTasks() { m_context.workbenchStore().clearCompletedTasks(); }

void TasksViewModel::pauseAllRunningTasks() { m_context.workbenchStore().pauseAllRunningTasks(); }

// Copies the store's current list into the row model. It is called at construction and on every
// store tasksChanged, so the rows follow the store.
void TasksViewModel::syncRows() { m_rows->setTasks(tasks()); }
