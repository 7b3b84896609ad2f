// TF_FiltroGlobal and the statement pieces of the filter.
#include "module/dialogs/C_FiltroGlobal.h"

#include <QRegularExpression>
#include <memory>
#include <stdexcept>

#include "module/dialogs/criterio_sql.h"
#include "module/framework/C_Global_Form.h"
#include "platform/core/field_type.h"
#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

namespace {

// Turns a criterion, an extra condition and a list of sort fields into one SELECT around the
// caller's base statement, and tries it on the server before accepting it. The operator buttons
// build text fragments from prompts and append them to MemoWhere, whose whole text is the
// criterion. Filtro has to run first: it copies the main query's parameters and field types, on
// which the value formatting and the trial run depend. ConstroiComando then joins the pieces, runs
// a variant that yields no rows, and sets the modal result only when that succeeds. A failed trial
// shows a message and throws core::EAbort.
const QString kTitulo = QStringLiteral("Filtro");

void Erro(const QString& texto) {
  ui::Dialogs::Current().MessageBox(texto, kTitulo, ui::MB_OK | ui::MB_ICONERROR);
}

// Callers rely on this never returning: ConstroiComando has no return after its calls, so without
// the throw a rejected criterion would go on to be accepted.
[[noreturn]] void ErroNoFiltro(const QString& motivo) {
  Erro(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
       motivo);
  throw core::EAbort();
}

// Only day, month and year go into the literal; any time of day in `d` is dropped.
QString DataSql(core::DateTime d) {
  return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')")
      .arg(QString::fromStdString(core::FormatDateTime("dd/mm/yyyy", d)));
}

ui::SpeedButton* Botao(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                       int w, int h, const QString& hint = {}) {
  auto* b = new ui::SpeedButton(parent, name, caption);
  b->setGeometry(x, y, w, h);
  if (!hint.isEmpty()) b->SetHint(hint);
  return b;
}

}  // namespace

// ----- saved parameters

core::Variant ParametrosFiltro::operator()(int row, int col) const {
  // The bounds are checked here because the row index is cast to size_t below, where a negative
  // row would become a huge index.
  if (row < 0 || row >= Rows() || col < 0 || col > 2)
    throw core::Exception("Variant array index out of bounds");
  const Row& r = rows_[static_cast<size_t>(row)];
  if (col == 0) return r.value;
  if (col == 1) return core::Variant(r.name);
  // The type leaves as a plain integer so that all three columns fit in a Variant; ConstroiComando
  // casts it back to db::FieldType.
  return core::Variant(static_cast<std::int32_t>(r.type));
}

void ParametrosFiltro::Add(const core::Variant& value, const std::string& name,
                           db::FieldType type) {
  rows_.push_back({value, name, type});
}

// ----- statement pieces

QString LiteralSql(const QString& text) {
  QString q = text;
  // Doubling keeps a quote inside the text from ending the literal: d'água becomes 'd''água'.
  q.replace('\'', QStringLiteral("''"));
  return '\'' + q + '\'';
}

QString IdentificadorSql(const QString& name) {
  QString q = name;
  q.replace('"', QStringLiteral("\"\""));
  return '"' + q + '"';
}

// Tries the plain form first and the form with thousands separators second, then rebuilds the
// number from the captured parts with a dot as decimal separator. `literal` is left untouched when
// neither form matches.
bool NumeroSql(const QString& typed, QString& literal) {
  static const QRegularExpression simples(QStringLiteral(R"(^([+-]?)(\d+)(?:[.,](\d+))?$)"));
  // Each dot must be followed by exactly three digits, and only a comma can start the decimals:
  // "1.234,56" matches, "12.34,5" does not.
  static const QRegularExpression milhares(
      QStringLiteral(R"(^([+-]?)(\d{1,3}(?:\.\d{3})+)(?:,(\d+))?$)"));
  const QString t = typed.trimmed();
  auto m = simples.match(t);
  QString inteiro;
  if (m.hasMatch()) {
    inteiro = m.captured(2);
  } else {
    m = milhares.match(t);
    if (!m.hasMatch()) return false;
    // "1.234,56" gives the integer part "1234" here, and the result becomes 1234.56.
    inteiro = m.captured(2).remove('.');
  }
  // A typed plus sign is accepted but not written: "+10,5" becomes 10.5.
  literal = (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + inteiro;
  if (!m.captured(3).isEmpty()) literal += '.' + m.captured(3);
  return true;
}

QString CondicaoFiltro(const QString& criterio, const QString& extra) {
  const QString c = criterio.trimmed();
  const QString e = extra.trimmed();
  // Each side gets its own parentheses because AND binds tighter than OR: with A OR B as the
  // criterion and C as the extra condition, (A OR B) AND (C) keeps C in force for both
  // alternatives.
  if (!c.isEmpty() && !e.isEmpty()) return '(' + criterio + QStringLiteral(") AND (") + extra + ')';
  if (!c.isEmpty()) return '(' + criterio + ')';
  if (!e.isEmpty()) return '(' + extra + ')';
  return {};
}

// The base statement becomes the derived table X, so the condition and the ordering can name only
// the columns it returns, and a WHERE of its own does not clash with the one added here.
QString ComandoFiltro(const QString& base, const QString& condicao, const QString& ordem,
                      bool prova) {
  QString s = QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(") X");
  const QString c = condicao.trimmed();
  // The added 1 = 0 makes the proof return no rows while the server still has to accept the whole
  // statement. It is joined with a bare "and", so a condition containing OR must arrive in
  // parentheses, as CondicaoFiltro delivers it.
  if (prova)
    s += c.isEmpty() ? QStringLiteral(" where 1 = 0")
                     : QStringLiteral(" where ") + c + QStringLiteral(" and 1 = 0");
  else if (!c.isEmpty())
    s += QStringLiteral(" where ") + c;
  // The SQL comment also separates the tokens: no space stands between the preceding text and it.
  if (!ordem.isEmpty()) s += QStringLiteral("/* Clausula ORDER BY */ order by ") + ordem;
  return s;
}

// Quotes the entries that need it, joins them with commas, and afterwards moves each " desc" out
// of the quotes. The order of the entries is the sort priority.
QString OrdemDasEntradas(const QStringList& entradas) {
  QStringList partes;
  for (const QString& e : entradas) {
    bool aspas = false;
    for (QChar ch : e)
      if (ch.unicode() <= 32 || ch == ',' || ch == '"') aspas = true;
    // An entry such as DATA desc contains a space, so it is quoted whole at first, as "DATA desc";
    // the loop below repairs that. A name without blanks, commas or quotes stays bare.
    partes << (aspas ? IdentificadorSql(e) : e);
  }
  QString s = partes.join(',').trimmed();
  // A quoted "NAME desc" becomes "NAME" desc.
  static const QRegularExpression desc(QStringLiteral(" desc\""),
                                       QRegularExpression::CaseInsensitiveOption);
  // For "DATA desc" the match starts at p = 5, the space. The closing quote is put there, the five
  // characters of " desc" follow, and the old quote at p + 5 is skipped, giving "DATA" desc. Each
  // pass removes one match, so the loop ends.
  for (auto m = desc.match(s); m.hasMatch(); m = desc.match(s)) {
    const int p = static_cast<int>(m.capturedStart());
    s = s.left(p) + '"' + s.mid(p, 5) + s.mid(p + 6);
  }
  return s;
}

// Normalizes the typed text, then derives both ends from the calendar day of `hoje`. `inicio` and
// `fim` are written only when the result is true.
bool PeriodoRapido(const QString& escolha, core::DateTime hoje, core::DateTime& inicio,
                   core::DateTime& fim) {
  QString e = escolha.trimmed().toLower();
  // Runs after toLower, so a capital Ê has already become ê and one replacement covers both.
  e.replace(QChar(0xEA), 'e');  // ê
  e = e.simplified();
  const core::DateParts p = hoje.Parts();
  if (e == QLatin1String("hoje")) {
    inicio = fim = core::DateTime::FromDate(p.year, p.month, p.day);
    return true;
  }
  int ano = p.year, mes = p.month;
  if (e == QLatin1String("mes passado")) {
    // January steps back into the previous year: with a date in January 2024, month 0 becomes 12
    // and the year 2023, so the range is 1 to 31 December 2023.
    if (--mes == 0) {
      mes = 12;
      --ano;
    }
  } else if (e != QLatin1String("este mes")) {
    return false;
  }
  inicio = core::DateTime::FromDate(ano, mes, 1);
  // The last day depends on the year as well as the month: February ends on 29 in 2024 and on 28
  // in 2023.
  fim = core::DateTime::FromDate(ano, mes, core::DateTime::DaysInMonth(ano, mes));
  return true;
}

// ----- the dialog

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* owner) : ui::Form(owner) {
  setObjectName(QStringLiteral("F_FiltroGlobal"));
  SetCaption(kTitulo);
  SetFontSpec(QStringLiteral("MS Sans Serif"), 8);
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::Position::ScreenCenter);
  SetClientSize(520, 372);
  // Needed so that FormKeyDown sees Esc while a list or the memo has the focus.
  SetKeyPreview(true);

  const ToolBarStrip s = BuildToolBarStrip(this);
  Panel_ToolBar = s.Panel_ToolBar;
  Panel_TopToolBar = s.Panel_TopToolBar;
  ToolBar1 = s.ToolBar1;
  Bevel_Panel = s.Bevel_Panel;
  B_OK = new ui::SpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_Cancela =
      new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  for (ui::SpeedButton* b : {B_OK, B_Cancela}) {
    b->SetSize(70, 26);
    b->SetFlat(true);
    b->SetFontStyle(true, ui::clNavy);
  }
  B_OK->OnClick = [this](QObject* o) { B_OKClick(o); };
  B_Cancela->OnClick = [this](QObject* o) { B_CancelaClick(o); };

  PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
  PageControl1->setGeometry(4, 41, 512, 327);

  // Selection criterion.
  TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"),
                               QStringLiteral("Critério de Seleção"));
  Label1 = new ui::Label(TabSheet1, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis"));
  Label1->move(8, 6);
  ListFieldWhere = new ui::ListBox(TabSheet1, QStringLiteral("ListFieldWhere"));
  ListFieldWhere->SetSorted(true);
  ListFieldWhere->setGeometry(8, 22, 170, 268);
  Label2 = new ui::Label(TabSheet1, QStringLiteral("Label2"), QStringLiteral("Critério"));
  Label2->move(186, 6);
  MemoWhere = new ui::Memo(TabSheet1, QStringLiteral("MemoWhere"));
  MemoWhere->setGeometry(186, 22, 312, 110);
  SpeedButton1 =
      Botao(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"), 186, 136, 75, 24);
  SpeedButton2 = Botao(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"), 265,
                       136, 75, 24);
  SpeedButton1->OnClick = [this](QObject* o) { SpeedButton1Click(o); };
  SpeedButton2->OnClick = [this](QObject* o) { SpeedButton2Click(o); };

  GroupBox1 =
      new ui::GroupBox(TabSheet1, QStringLiteral("GroupBox1"), QStringLiteral("Operadores"));
  GroupBox1->setGeometry(186, 164, 312, 126);
  const int w = 46, h = 24;
  auto col = [](int i) { return 8 + i * 50; };
  SpeedButton3 = Botao(GroupBox1, "SpeedButton3", "=", col(0), 20, w, h, "Igual");
  SpeedButton6 = Botao(GroupBox1, "SpeedButton6", "<>", col(1), 20, w, h, "Diferente");
  SpeedButton14 = Botao(GroupBox1, "SpeedButton14", "<", col(2), 20, w, h, "Menor");
  SpeedButton16 = Botao(GroupBox1, "SpeedButton16", ">", col(3), 20, w, h, "Maior");
  SpeedButton13 = Botao(GroupBox1, "SpeedButton13", "<=", col(4), 20, w, h, "Menor ou Igual");
  SpeedButton15 = Botao(GroupBox1, "SpeedButton15", ">=", col(5), 20, w, h, "Maior ou Igual");
  SpeedButton7 = Botao(GroupBox1, "SpeedButton7", "Iniciado por", 8, 52, 96, h);
  SpeedButton11 = Botao(GroupBox1, "SpeedButton11", "Contendo", 108, 52, 96, h);
  SpeedButton10 = Botao(GroupBox1, "SpeedButton10", "Finalizado por", 208, 52, 96, h);
  SpeedButton12 = Botao(GroupBox1, "SpeedButton12", "Período", 8, 84, 96, h);
  SpeedButton9 = Botao(GroupBox1, "SpeedButton9", "E", 108, 84, w, h);
  SpeedButton8 = Botao(GroupBox1, "SpeedButton8", "OU", 158, 84, w, h);
  SpeedButton4 = Botao(GroupBox1, "SpeedButton4", "(", 208, 84, w, h, "Abre Parênteses");
  SpeedButton5 = Botao(GroupBox1, "SpeedButton5", ")", 258, 84, w, h, "Fecha Parênteses");

  struct Comparacao {
    ui::SpeedButton* botao;
    const char* titulo;
    const char* operador;
  };
  for (const Comparacao& c :
       {Comparacao{SpeedButton3, "Valor igual a", "="},
        Comparacao{SpeedButton6, "Diferente de", "<>"}, Comparacao{SpeedButton14, "Menor que", "<"},
        Comparacao{SpeedButton16, "Maior que", ">"},
        Comparacao{SpeedButton13, "Menor ou igual a", "<="},
        Comparacao{SpeedButton15, "Maior ou igual a", ">="}}) {
    // Both strings are made here and captured by value, because `c` refers to an element of a
    // temporary list that is gone when the button is clicked.
    const QString titulo = QString::fromUtf8(c.titulo), operador = QString::fromUtf8(c.operador);
    c.botao->OnClick = [this, titulo, operador](QObject*) {
      Acrescenta(Expressao(titulo, operador));
    };
  }
  // The number picks the position of the wildcard in ExpressaoLike.
  SpeedButton7->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(1)); };
  SpeedButton11->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(2)); };
  SpeedButton10->OnClick = [this](QObject*) { Acrescenta(ExpressaoLike(3)); };
  SpeedButton12->OnClick = [this](QObject*) { Acrescenta(ExpressaoPeriodo()); };
  SpeedButton9->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" AND ")); };
  SpeedButton8->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" OR ")); };
  SpeedButton4->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" ( ")); };
  SpeedButton5->OnClick = [this](QObject*) { Acrescenta(QStringLiteral(" ) ")); };

  // Ordering.
  TabSheet2 =
      new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Classificação"));
  Label3 = new ui::Label(TabSheet2, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis"));
  Label3->move(8, 6);
  ListFieldOrder = new ui::ListBox(TabSheet2, QStringLiteral("ListFieldOrder"));
  ListFieldOrder->SetSorted(true);
  ListFieldOrder->setGeometry(8, 22, 190, 268);
  B_adiciona = Botao(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"), 206,
                     90, 92, 26);
  B_Remove =
      Botao(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"), 206, 122, 92, 26);
  ckDesc = new ui::CheckBox(TabSheet2, QStringLiteral("ckDesc"), QStringLiteral("Decrescente"));
  ckDesc->setGeometry(210, 156, 92, 20);
  Label4 = new ui::Label(TabSheet2, QStringLiteral("Label4"), QStringLiteral("Classificar por"));
  Label4->move(306, 6);
  ListFieldOrderSelect = new ui::ListBox(TabSheet2, QStringLiteral("ListFieldOrderSelect"));
  ListFieldOrderSelect->setGeometry(306, 22, 192, 268);
  B_adiciona->OnClick = [this](QObject* o) { B_adicionaClick(o); };
  B_Remove->OnClick = [this](QObject* o) { B_RemoveClick(o); };
  ListFieldOrder->OnDblClick = [this](QObject* o) { B_adicionaClick(o); };
  ListFieldOrderSelect->OnDblClick = [this](QObject* o) { B_RemoveClick(o); };

  Query1 = new db::Query(this);
  ui::RegisterComponent(Query1, QStringLiteral("Query1"));
  Query1->SetDatabaseName("Data_Base");
  PageControl1->SetActivePage(TabSheet1);
}

// Refreshes the copied parameters, the field lists and the restore text on every call, while the
// criterion and the chosen ordering stay as the previous call left them. SQL_MAINTABLE and
// CONDICAO_EXTRA are read later, by ConstroiComando.
QString TF_FiltroGlobal::Filtro(db::Query*& MainTable, bool Oculto) {
  MTable = MainTable;
  ParametersValues.Clear();
  ParametersCount = MainTable->ParamCount();
  // The values are copied so that the trial on Query1 can use them without touching the main
  // query.
  for (int i = 0; i < ParametersCount; ++i) {
    const db::Param& p = MainTable->Params()[i];
    ParametersValues.Add(p.Value(), p.Name(), p.DataType());
  }
  campos_.clear();
  QStringList nomes;
  for (int i = 0; i < MainTable->FieldCount(); ++i) {
    const db::Field& f = MainTable->Fields(i);
    campos_.emplace_back(QString::fromStdString(f.FieldName()), f.DataType());
    nomes << campos_.back().first;
  }
  ListFieldWhere->SetItems(nomes);
  // Fields already chosen for the ordering, with or without " desc", are kept out of the available
  // list, so a field stands in only one of the two lists.
  const QStringList escolhidos = ListFieldOrderSelect->Items();
  ListFieldOrder->clear();
  for (const QString& n : nomes)
    if (!escolhidos.contains(n, Qt::CaseInsensitive) &&
        !escolhidos.contains(n + QStringLiteral(" desc"), Qt::CaseInsensitive))
      ListFieldOrder->AddItem(n);
  // SpeedButton2Click puts this text back, which undoes all edits made since the dialog was
  // opened.
  StrWhere = MemoWhere->Text();

  if (Oculto) {
    // Throws when the criterion or the server's answer is bad, so the return below is reached only
    // with a proven statement.
    ConstroiComando();
    return ResultCommand;
  }
  PageControl1->SetActivePage(TabSheet1);
  if (ShowModal() == ui::mrOk) return ResultCommand;
  // On cancel the text comes from the main query itself and not from ResultCommand, so the caller
  // keeps the statement it already had.
  return QString::fromStdString(MainTable->SQL().Text());
}

QString TF_FiltroGlobal::CampoSelecionado() const {
  const int i = ListFieldWhere->ItemIndex();
  return i < 0 ? QString() : ListFieldWhere->item(i)->text();
}

db::FieldType TF_FiltroGlobal::TipoDoCampo(const QString& campo) const {
  for (const auto& [nome, tipo] : campos_)
    if (nome == campo) return tipo;
  // FormataValor treats an unknown type as text and quotes the value.
  return db::FieldType::Unknown;
}

// Picks the SQL form by field type: TO_DATE for dates, a bare literal for numbers, a quoted
// literal for the rest. On a bad value the EAbort leaves before Acrescenta is reached, so the
// criterion stays as it was.
QString TF_FiltroGlobal::FormataValor(const QString& campo, const QString& valor) {
  const db::FieldType tipo = TipoDoCampo(campo);
  if (core::IsDateTime(tipo)) {
    core::DateTime d;
    if (!core::TryStrToDate(valor.trimmed().toStdString(), d)) {
      Erro(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
      throw core::EAbort();
    }
    return DataSql(d);
  }
  if (core::IsNumeric(tipo)) {
    QString literal;
    if (!NumeroSql(valor, literal)) {
      Erro(QStringLiteral("Número Inválido!\n\rO campo %1 aceita somente números (por exemplo "
                          "10 ou 10,5); \"%2\" não é um número.")
               .arg(campo, valor));
      throw core::EAbort();
    }
    return literal;
  }
  return LiteralSql(valor);
}

// The value is asked for before the field is checked. With field NOME, operator = and value abc,
// the fragment is "NOME" = 'abc' with a leading space, which separates it from the text already in
// the memo.
QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
  const QString valor = ui::Dialogs::Current().InputBox(titulo, QString(), QString());
  const QString campo = CampoSelecionado();
  if (campo.isEmpty()) {
    Erro(QStringLiteral("Selecione um campo disponível!"));
    return {};
  }
  if (valor.isEmpty()) return {};
  return ' ' + IdentificadorSql(campo) + ' ' + operador.trimmed() + ' ' +
         FormataValor(campo, valor);
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
  const QString campo = CampoSelecionado();
  if (campo.isEmpty()) throw core::Exception("Nenhum campo foi selecionado !");
  static const char* const titulos[] = {"Iniciado por", "Contendo", "Finalizado por"};
  if (opcao < 1 || opcao > 3) return {};
  const QString valor =
      ui::Dialogs::Current().InputBox(QString::fromUtf8(titulos[opcao - 1]), QString(), QString());
  if (valor.isEmpty()) return {};
  const QString v = valor.trimmed();
  // For abc the three options give abc%, %abc% and %abc. The pattern is written as a text literal
  // whatever the type of the field.
  const QString padrao = opcao == 1 ? v + '%' : opcao == 2 ? '%' + v + '%' : '%' + v;
  return ' ' + IdentificadorSql(campo) + QStringLiteral(" like ") + LiteralSql(padrao);
}

QString TF_FiltroGlobal::ExpressaoPeriodo() {
  const QString campo = CampoSelecionado();
  if (campo.isEmpty()) {
    Erro(QStringLiteral("Selecione um campo disponível!"));
    return {};
  }
  const bool data = core::IsDateTime(TipoDoCampo(campo));
  auto& dialogs = ui::Dialogs::Current();
  const QString primeiro = dialogs.InputBox(
      QStringLiteral("Valor Inicial"),
      data ? QStringLiteral("Data (DD/MM/AAAA) ou Hoje, Este mês, Mês passado") : QString(),
      QString());
  QString de, ate;
  core::DateTime inicio, fim;
  // A quick choice supplies both ends, so the second prompt is skipped. In March 2024, "Mês
  // passado" gives 01/02/2024 to 29/02/2024.
  if (data && PeriodoRapido(primeiro, core::Clock::Now(), inicio, fim)) {
    de = DataSql(inicio);
    ate = DataSql(fim);
  } else {
    // The first value is checked before the second is asked for, so a bad start ends the operation
    // at once.
    de = FormataValor(campo, primeiro);
    ate =
        FormataValor(campo, dialogs.InputBox(QStringLiteral("Valor Final"), QString(), QString()));
  }
  return ' ' + IdentificadorSql(campo) + QStringLiteral(" BETWEEN ") + de +
         QStringLiteral(" AND ") + ate;
}

void TF_FiltroGlobal::Acrescenta(const QString& fragmento) {
  // An empty fragment is how the builders report that nothing was entered or no field is selected.
  if (fragmento.isEmpty()) return;
  MemoWhere->SetText(MemoWhere->Text() + fragmento);
}

QString TF_FiltroGlobal::ListaOrdenacao() const {
  return OrdemDasEntradas(ListFieldOrderSelect->Items());
}

// Serves both the OK button and the hidden mode of Filtro. The statement is built twice from the
// same pieces: once as the result, once in the proving form that runs on Query1.
void TF_FiltroGlobal::ConstroiComando() {
  const QString criterio = MemoWhere->Text();
  QString motivo;
  // Checked on the criterion alone, before it is wrapped in parentheses and before anything is
  // sent to the server.
  if (!CriterioBemFormado(criterio, motivo)) ErroNoFiltro(motivo);
  const QString condicao = CondicaoFiltro(criterio, CONDICAO_EXTRA);
  const QString ordem = ListaOrdenacao();
  ResultCommand = ComandoFiltro(SQL_MAINTABLE, condicao, ordem, false);
  try {
    Query1->Close();
    Query1->SQL().SetText(ComandoFiltro(SQL_MAINTABLE, condicao, ordem, true).toStdString());
    for (int i = 0; i < ParametersValues.Rows(); ++i) {
      // Parameters are matched by name against the new text, so this has to follow SetText; a
      // saved parameter that the statement does not use is skipped.
      db::Param* p = Query1->Params().FindParam(ParametersValues(i, 1).AsString());
      if (!p) continue;
      p->SetValue(ParametersValues(i, 0));
      p->SetDataType(static_cast<db::FieldType>(ParametersValues(i, 2).AsInteger()));
    }
    Query1->Open();
    Query1->Close();
  } catch (const std::exception& e) {
    Query1->Close();
    ErroNoFiltro(QString::fromStdString(e.what()));
  }
  // Reached only after the proof has succeeded; until then the modal result is not set to OK.
  SetModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_OKClick(QObject*) { ConstroiComando(); }
void TF_FiltroGlobal::B_CancelaClick(QObject*) { SetModalResult(ui::mrCancel); }

// The inherited handler runs first and can change Key, so the test for Esc sees what it left. Esc
// together with a modifier does nothing here.
void TF_FiltroGlobal::FormKeyDown(QObject* Sender, int& Key, ui::ShiftState Shift) {
  ui::Form::FormKeyDown(Sender, Key, Shift);
  if (Key != ui::VK_ESCAPE || Shift != 0) return;
  // Clearing Key marks the key as handled.
  Key = 0;
  B_CancelaClick(Sender);
}

void TF_FiltroGlobal::SpeedButton1Click(QObject*) { MemoWhere->SetText(QString()); }
void TF_FiltroGlobal::SpeedButton2Click(QObject*) { MemoWhere->SetText(StrWhere); }

void TF_FiltroGlobal::B_adicionaClick(QObject*) {
  const int i = ListFieldOrder->ItemIndex();
  if (i < 0) return;
  const QString nome = ListFieldOrder->item(i)->text();
  // The suffix " desc" is the only record of the direction; OrdemDasEntradas and B_RemoveClick
  // both depend on this exact spelling.
  ListFieldOrderSelect->AddItem(ckDesc->Checked() ? nome + QStringLiteral(" desc") : nome);
  // takeItem gives up ownership of the item, so it must be deleted here.
  delete ListFieldOrder->takeItem(i);
}

void TF_FiltroGlobal::B_RemoveClick(QObject*) {
  const int i = ListFieldOrderSelect->ItemIndex();
  if (i < 0) return;
  QString nome = ListFieldOrderSelect->item(i)->text();
  // Five characters is the length of " desc"; the bare name goes back to the available list, so
  // "DATA desc" returns as "DATA".
  if (nome.endsWith(QStringLiteral(" desc"))) nome.chop(5);
  ListFieldOrder->AddItem(nome);
  delete ListFieldOrderSelect->takeItem(i);
}

}  // namespace vorna::module
