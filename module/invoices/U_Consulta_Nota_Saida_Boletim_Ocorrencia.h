// TF_Consulta_Nota_Saida_Boletim_Ocorrencia: read-only list of the incident reports of one
// outgoing invoice. The caller binds SEQUENCIAL_NOTA_SAIDA, opens Q_Boletim_Ocorrencia and
// shows the window modally.
#pragma once

#include "module/framework/C_Form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

namespace vorna::module {

class TF_Consulta_Nota_Saida_Boletim_Ocorrencia : public TF_Single_Form {
  Q_OBJECT

 public:
  explicit TF_Consulta_Nota_Saida_Boletim_Ocorrencia(QWidget* owner = nullptr);

  ui::DBGrid* DBGrid1;
  db::Query* Q_Boletim_Ocorrencia;
  db::DataSource* DS_Boletim_Ocorrencia;
};

}  // namespace vorna::module
