#!/usr/bin/python3
"""Every WSDL vorna-host writes, loaded by a SOAP client library (zeep): one service with one
port per binding at the configured address, the registered encoding declared and used, and a
request built for one operation of each interface.

    wsdl_zeep.py VORNA_HOST
"""
import datetime
import decimal
import os
import re
import subprocess
import sys
import tempfile

import zeep
from lxml import etree

host = sys.argv[1]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", VORNA_SOAP_ADDRESS="http://erp.exemplo:9000/ws/")
failures = []


SAMPLES = {
    "string": "texto ação",
    "int": 1,
    "long": 1,
    "short": 1,
    "double": 1.5,
    "float": 1.5,
    "decimal": decimal.Decimal("1.50"),
    "boolean": True,
    "dateTime": datetime.datetime(2024, 1, 31, 12, 0),
}


def sample_arguments(operation):
    """A value for every parameter of a simple type; None when one has another type."""
    arguments = {}
    for name, element in operation.input.body.type.elements:
        local = getattr(element.type, "qname", None)
        local = local.localname if local is not None else None
        if local in SAMPLES:
            arguments[name] = SAMPLES[local]
        elif element.min_occurs == 0 or element.nillable:
            continue
        else:
            return None
    return arguments


def run(*args):
    return subprocess.run([host, "--db", db, *args], env=env, capture_output=True)


with tempfile.TemporaryDirectory() as work:
    db = os.path.join(work, "demo.db")
    listing = run("soap", "wsdl", "Nenhuma").stderr.decode()
    names = re.search(r"registradas: ([^)]*)\)", listing)
    if not names:
        sys.exit("no interface list in: " + listing)
    interfaces = [n.strip() for n in names.group(1).split(",")]
    for name in interfaces:
        path = os.path.join(work, name + ".wsdl")
        r = run("soap", "wsdl", name, "--saida", path)
        if r.returncode != 0:
            failures.append(f"{name}: soap wsdl failed: {r.stderr.decode()}")
            continue
        raw = open(path, "rb").read()
        declared = re.match(rb'<\?xml version="1.0" encoding="([^"]+)"\?>', raw)
        if not declared:
            failures.append(f"{name}: no XML declaration with an encoding")
            continue
        encoding = declared.group(1).decode()
        try:
            raw.decode(encoding)
        except UnicodeDecodeError as e:
            failures.append(f"{name}: the bytes are not {encoding}: {e}")
        client = zeep.Client(wsdl=path)
        services = list(client.wsdl.services.values())
        if len(services) != 1 or len(services[0].ports) != 1:
            failures.append(f"{name}: {len(services)} services, expected one with one port")
            continue
        port = list(services[0].ports.values())[0]
        address = port.binding_options.get("address")
        if address != "http://erp.exemplo:9000/ws/" + name:
            failures.append(f"{name}: port address {address}")
        operations = sorted(port.binding._operations)
        if not operations:
            failures.append(f"{name}: the binding has no operation")
            continue
        # The first operation whose parameters all take simple sample values.
        chosen = None
        for operation in operations:
            arguments = sample_arguments(port.binding._operations[operation])
            if arguments is not None:
                chosen = operation
                break
        if chosen is None:
            failures.append(f"{name}: no operation with simple parameters to call")
            continue
        operation = chosen
        try:
            message = client.create_message(client.service, operation, **arguments)
        except Exception as e:  # noqa: BLE001 - the client's reason is the failure
            failures.append(f"{name}.{operation}: no request built: {e!r}")
            continue
        text = etree.tostring(message).decode()
        if "Envelope" not in text or operation not in text:
            failures.append(f"{name}.{operation}: the request lacks the operation: {text[:300]}")
        print(f"{name}: {encoding}, {len(operations)} operations, request for {operation} built")

if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
