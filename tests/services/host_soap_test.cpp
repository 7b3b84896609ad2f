// The demo host and the real module end to end: vorna-host soap wsdl|envelope, the WSDL read
// back (well-formed for xmllint, every operation, message and type of the interface), and the
// errors with their exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <set>

#include "module/services/U_AverbacaoSeguroATM.h"
#include "module/services/registration.h"
#include "module/services/services.h"
#include "tests/support/process_run.h"

namespace vorna::module::services {
namespace {

using ::testing::HasSubstr;

using test_support::ProcessRun;

// The host and xmllint both go through here, so they run with the same last argument to
// RunProgram.
ProcessRun Execute(const QString& program, const QStringList& args) {
  return test_support::RunProgram(program, args, 180000);
}

// Runs the host as a separate process and compares what it writes with registries filled in the
// test process by the module's own registration functions. Directory and registries are made once
// for the suite and shared by its tests, which only read the registries.
class HostSoap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    interfaces_ = new soap::InvokableRegistry;
    types_ = new soap::RemotableRegistry;
    for (const UnitData* unit : LogisticsUnits()) RegisterUnit(*unit, *interfaces_, *types_);
    RegisterAverbacaoSeguroATM(*interfaces_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete interfaces_;
    delete types_;
  }
  // Puts the database option in front of the command, so that the runs work on a demo.db in the
  // temporary directory and not on one elsewhere.
  static ProcessRun Host(const QStringList& args) {
    return Execute(VORNA_HOST_PATH, QStringList{"--db", dir_->filePath("demo.db")} + args);
  }
  // Pointers, so that the objects are made when the suite starts and the directory is removed,
  // with all it holds, when the suite ends.
  static QTemporaryDir* dir_;
  static soap::InvokableRegistry* interfaces_;
  static soap::RemotableRegistry* types_;
};
QTemporaryDir* HostSoap::dir_ = nullptr;
soap::InvokableRegistry* HostSoap::interfaces_ = nullptr;
soap::RemotableRegistry* HostSoap::types_ = nullptr;

TEST_F(HostSoap, WsdlOfEveryInterfaceIsWellFormedAndComplete) {
  for (const soap::InterfaceInfo& iface : interfaces_->Interfaces()) {
    SCOPED_TRACE(iface.name);
    const QString file = dir_->filePath(QString::fromStdString(iface.name) + ".wsdl");
    const ProcessRun r =
        Host({"soap", "wsdl", QString::fromStdString(iface.name), "--saida", file});
    // ASSERT rather than EXPECT: without a written document the rest of the loop has nothing to
    // read.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("documento gravado em"));
    // With --noout xmllint only parses and reports errors. It checks that the document is
    // well-formed, not that its content is complete; the reader below does that.
    const ProcessRun lint = Execute("xmllint", {"--noout", file});
    EXPECT_EQ(lint.code, 0) << "xmllint: " << lint.err;

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    // Each start tag is kept as its local name, a colon and its name attribute, for example
    // "operation:BuscarCTes". Tags without the attribute end in the bare colon, and an operation
    // declared more than once counts as one entry.
    std::set<std::string> seen;
    // A syntax error also ends the loop, so hasError has to be asked afterwards; otherwise a
    // document cut short would look merely incomplete.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement())
        seen.insert(xml.name().toString().toStdString() + ":" +
                    xml.attributes().value("name").toString().toStdString());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Tests one bit, as the options are a set of flags. Only document style interfaces describe
    // their answers as elements named after the operation.
    const bool document = iface.invoke_options & soap::ioDocument;
    for (const soap::MethodInfo& m : iface.methods) {
      EXPECT_TRUE(seen.count("operation:" + m.name)) << m.name;
      EXPECT_TRUE(seen.count("message:" + iface.name + "_" + m.name + "_InputMessage")) << m.name;
      EXPECT_TRUE(seen.count("message:" + iface.name + "_" + m.name + "_OutputMessage")) << m.name;
      if (document) {
        EXPECT_TRUE(seen.count("element:" + m.name + "Response")) << m.name;
      }
    }
    std::size_t types = 0;
    for (const soap::TypeInfo& t : types_->Types()) {
      // The registry holds the types of all units, and the same type can be entered by several; a
      // document is held only to those of its own interface's unit.
      if (t.unit != iface.unit) continue;
      ++types;
      // The element test comes first because element classes also have the kind Class and would
      // otherwise be looked for as complex types. What is left, enumerations and byte types, must
      // be simple types. The class CamposCCe2, for example, is looked for as
      // "complexType:CamposCCe".
      const char* tag = t.IsElement() ? "element:"
                        : t.kind == soap::TypeKind::Class || t.kind == soap::TypeKind::Array
                            ? "complexType:"
                            : "simpleType:";
      EXPECT_TRUE(seen.count(tag + t.xml_name)) << tag << t.xml_name;
    }
    // Document style interfaces must have types and the others none, so the loop above cannot pass
    // by finding nothing to check.
    EXPECT_EQ(types > 0, document);
  }
}

TEST_F(HostSoap, EnvelopeWithSampleValues) {
  const ProcessRun r = Host({"soap", "envelope", "ICTe", "GerarCCe"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Skips whatever the host prints before the XML declaration. If there is none, find gives npos
  // and substr throws, which gtest reports as a failure.
  QXmlStreamReader xml(QByteArray::fromStdString(r.out.substr(r.out.find("<?xml"))));
  // path holds the open elements from the root down, and seen the full path of each element met.
  // Comparing whole paths checks the nesting as well as the names.
  std::vector<std::string> path, seen;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      path.push_back(xml.name().toString().toStdString());
      std::string p;
      for (const auto& s : path) p += "/" + s;
      seen.push_back(p);
    } else if (xml.isEndElement()) {
      // The reader reports an end tag only if it matches the open one, so the stack never runs
      // empty here.
      path.pop_back();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // CampoCCe stands twice in the path: the outer one is the member that holds the array, the inner
  // one an item of it.
  EXPECT_THAT(seen,
              ::testing::Contains("/Envelope/Body/GerarCCe/camposCCe/CampoCCe/CampoCCe/TipoCampo"));
  EXPECT_THAT(seen, ::testing::Contains("/Envelope/Body/GerarCCe/protocoloCTe"));
}

TEST_F(HostSoap, ErrorsExitNonZeroAndSayWhy) {
  // Code 1 is for a command that was understood but failed, code 2 for wrong usage, answered with
  // the usage line. /dev/full can be opened but refuses each write, so it covers the failure that
  // comes after a successful open.
  const struct {
    QStringList args;
    int code;
    const char* message;
  } kCases[] = {
      {{"soap", "wsdl", "IInexistente"}, 1, "interface SOAP desconhecida: IInexistente"},
      {{"soap", "envelope", "ICTe", "Inexistente"},
       1,
       "operação desconhecida em ICTe: Inexistente"},
      {{"soap", "envelope", "IInexistente", "BuscarCTes"}, 1, "interface SOAP desconhecida"},
      {{"soap"}, 2, "uso: soap wsdl INTERFACE"},
      {{"soap", "wsdl"}, 2, "uso: soap wsdl INTERFACE"},
      {{"soap", "wsdl", "ICTe", "--saida", "/nonexistent-dir/x.wsdl"},
       1,
       "Não foi possível gravar /nonexistent-dir/x.wsdl"},
      {{"soap", "wsdl", "ICTe", "--saida", "/dev/full"}, 1, "Não foi possível gravar /dev/full"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ProcessRun r = Host(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // A failed run must not leave a document, or the start of one, on standard output, where a
    // caller might take it for the result.
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("<?xml")));
  }

  // A file that cannot be replaced keeps its bytes, and no temporary file is left beside it.
  const QString antigo = dir_->filePath("antigo.wsdl");
  {
    // The inner block closes the file, so its bytes are on disk before the permissions change and
    // the host runs.
    QFile f(antigo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  // Takes away the write permission, so the host has to refuse the target.
  QFile::setPermissions(antigo, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  const ProcessRun r = Host({"soap", "wsdl", "ICTe", "--saida", antigo});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("somente leitura"));
  QFile f(antigo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "antigo");
  EXPECT_EQ(QDir(dir_->path()).entryList({"*.wsdl*"}, QDir::Files), QStringList{"antigo.wsdl"});
}

}  // namespace
}  // namespace vorna::module::services
