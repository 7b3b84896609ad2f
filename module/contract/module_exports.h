// The module's exported entry points, as the host finds them with dlsym. The host loads
// libvorna_notas_saida.so, calls DBSync before any other export, calls the feature exports as
// often as it likes, calls LibExit before dlclose, and calls nothing but LibExit after it.
//
// Preconditions: every export runs on the thread of the host's QApplication, and the host
// creates its QApplication before it loads the module (the module's start-up creates its
// windows). A module loaded without a QApplication starts nothing, and every export then
// fails with a message that says so.
//
// No C++ exception leaves an export. An error that escapes an export is reported through
// vorna_ultimo_erro(): each export clears it on entry and sets it when it fails. Errors that
// the module's own exception handler shows to the user (its error dialog) are not repeated
// there.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VORNA_MODULE_BUILD)
#define VORNA_MODULE_EXPORT __attribute__((visibility("default")))
#else
#define VORNA_MODULE_EXPORT
#endif

// Attaches the module to the host's open connection. `handle` is the host's
// vorna::sql::Connection* (what vorna::db::Database::Handle() gives). The first and third
// arguments are ignored. Installs the module's exception handler, adopts the handle, takes the
// rows "*BDE*..." of VORNA.VORNA_SESSION (and deletes them) as the connection's parameter
// list, and sets the language from "LANGUAGE". A failure (for instance "Database handle owned
// by a different session") is left in vorna_ultimo_erro(); the steps before it stay done.
VORNA_MODULE_EXPORT void DBSync(void* ignored1, void* handle, void* ignored3);

// Frees the module's global objects in creation order and runs the grid pack's deferred
// finalisation. A second call does nothing.
VORNA_MODULE_EXPORT void LibExit(void);

// Opens the outgoing-invoice query screen. `Modal` is a Boolean: true when its low byte is not
// zero. Modally, the screen opens only when the server's and the local clock agree within
// three hours; otherwise the module shows a warning.
VORNA_MODULE_EXPORT void ex_consulta_nota_saida(void* ignored, int Modal);

// Mirror printing. The argument is the address of the host's variable that holds its mirror
// form (see espelho_form.h). A run that fails shows the module's error dialog and also leaves
// its message in vorna_ultimo_erro(): the job was ended early and the host must not take it
// as printed.
VORNA_MODULE_EXPORT void ex_impressao_nota_espelho_calvero(void* formVariableAddress);
VORNA_MODULE_EXPORT void ex_impressao_nota_espelho_brastelune(void* formVariableAddress);
VORNA_MODULE_EXPORT void ex_impressaonotaespelhotuplo(void* formVariableAddress);
VORNA_MODULE_EXPORT void ex_impressao_nota_espelho_orvinata(void* formVariableAddress);
VORNA_MODULE_EXPORT void ex_impressao_nota_espelho_selmuro(void* formVariableAddress);

// The message of the error that escaped the last export call, in UTF-8; "" when it succeeded.
// The text stays valid until the next export call.
VORNA_MODULE_EXPORT const char* vorna_ultimo_erro(void);

// Development aid for the host's tool commands; not part of the ERP's contract. Returns 0 on
// success, 1 when the command failed (message in vorna_ultimo_erro()), 2 on a usage error.
// Text the command produces is in vorna_ferramenta_saida() afterwards.
//   estado                                 state, active language, parameter names
//   erro --mensagem TEXT                   raises TEXT inside the module's message handling
//                                          (error dialog, or the accounting viewer for a
//                                          message holding "CTB_ONLINE")
//   screenshot erro|inconsistencias --saida FILE.png [--mensagem TEXT]
//                                          renders that window offscreen into a PNG file
//   relatorio listagem|inconsistencias --saida FILE.pdf
//                                          writes the invoice listing or the inconsistency
//                                          report as a PDF
VORNA_MODULE_EXPORT int vorna_ferramenta(int argc, const char* const* argv);
VORNA_MODULE_EXPORT const char* vorna_ferramenta_saida(void);

// Development aid for runs without a person (offscreen hosts, tests): with `on` non-zero, the
// module's modal windows are shown, recorded and closed with OK at once, and its message boxes
// are recorded and answered with their first button. vorna_janelas_registradas() gives one
// line per window or message box since the mode was switched on:
//   "janela NAME|CAPTION|TEXT"            a modal window (TEXT: the error dialog's message)
//   "mensagem FLAGS|CAPTION|TEXT"         a message box (FLAGS: the MB_* value in decimal)
// Line breaks inside TEXT are written as "\n", a tab as "\t" and any other control character
// as "\xHH", so an entry is always one line.
VORNA_MODULE_EXPORT void vorna_respostas_automaticas(int on);
VORNA_MODULE_EXPORT const char* vorna_janelas_registradas(void);

// Development aid: the SOAP bindings the module registered at load. Returns 0 on success, 1
// when the command failed (unknown interface or operation), 2 on a usage error; afterwards
// vorna_soap_saida() holds the document, or the message when the command failed.
//   wsdl INTERFACE                         the WSDL 1.1 document of a registered interface
//   envelope INTERFACE OPERATION           the request envelope with sample values
VORNA_MODULE_EXPORT int vorna_soap(int argc, const char* const* argv);
VORNA_MODULE_EXPORT const char* vorna_soap_saida(void);

// Development aid for the host's commands: the invoice detail screen of the invoice `sequencial`
// (its SEQUENCIAL_NOTA_SAIDA) drawn into the PNG file `arquivo`, and its printout written as
// the PDF file `arquivo`. Return 0 on success and 1 on failure, an unknown invoice included
// (message in vorna_ultimo_erro()).
VORNA_MODULE_EXPORT int vorna_detalhe_nota(double sequencial, const char* arquivo);
VORNA_MODULE_EXPORT int vorna_impressao_nota(double sequencial, const char* arquivo);

// Types for dlsym.
typedef void (*VornaDBSyncProc)(void*, void*, void*);
typedef void (*VornaLibExitProc)(void);
typedef void (*VornaConsultaNotaSaidaProc)(void*, int);
typedef void (*VornaEspelhoProc)(void*);
typedef const char* (*VornaUltimoErroProc)(void);
typedef int (*VornaFerramentaProc)(int, const char* const*);
typedef const char* (*VornaTextoProc)(void);
typedef void (*VornaRespostasAutomaticasProc)(int);
typedef int (*VornaNotaArquivoProc)(double, const char*);

#ifdef __cplusplus
}  // extern "C"
#endif
