#include "coordinator/ui/SimResultsView.h"

#include "coordinator/SimResultsModel.h"

#include <QHeaderView>

SimResultsView::SimResultsView(QWidget* parent) : ResultsListView(QStringLiteral("ListViewSimResults"), parent) {
    setDragDropMode(QAbstractItemView::DropOnly);
    // Dropped rows and files are only read.
    AcceptFileDrops([this](const QStringList& files) { return acceptsFiles && acceptsFiles(files); });
    // The folder column is hidden by a width of 0.
    header()->setMinimumSectionSize(0);
}

void SimResultsView::setResultsModel(SimResultsModel* model) {
    m_model = model;
    QAbstractItemModel* old = this->model();
    setModel(model ? new ListFileProxyModel(*model, std::make_unique<SimResultsListFile>(*model), this) : nullptr);
    if (old && old->parent() == this) old->deleteLater();
}
