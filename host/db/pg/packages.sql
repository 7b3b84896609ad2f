-- Server routines of the demo database on PostgreSQL: the same behaviour as the routines
-- the SQLite file gets from C++. A routine SCHEMA.PKG.NAME is the function
-- "SCHEMA"."PKG.NAME"; session values are session settings vorna.<name>. Errors that the
-- caller must see as Oracle errors use SQLSTATE VO001 with the whole "ORA-nnnnn: text".

CREATE SCHEMA IF NOT EXISTS "VORNA";
CREATE SCHEMA IF NOT EXISTS "VORNA_FIS";
CREATE SCHEMA IF NOT EXISTS "VORNA_FIN";
CREATE SCHEMA IF NOT EXISTS "VORNA_VEN";

-- Session: company, user, rights.

CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.SET_EMPRESA"(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('vorna.empresa', coalesce(round(p_empresa)::text, ''), false);
$$;

CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.GET_EMPRESA"() RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('vorna.empresa', true), '')::bigint;
$$;

CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.SET_USUARIO"(p_usuario text) RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('vorna.usuario', coalesce(p_usuario, ''), false);
$$;

-- The database user of a session that has not set one is VORNA.
CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.GET_USUARIO"() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('vorna.usuario', true), ''), 'VORNA');
$$;

CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.GET_NO_INSERT"() RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT "NO_INSERT"::bigint FROM "VORNA"."DIREITO_USUARIO"
   WHERE upper("USUARIO") = upper("VORNA"."PKG_VORNA.GET_USUARIO"());
$$;

CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.GET_NO_UPDATE"() RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT "NO_UPDATE"::bigint FROM "VORNA"."DIREITO_USUARIO"
   WHERE upper("USUARIO") = upper("VORNA"."PKG_VORNA.GET_USUARIO"());
$$;

CREATE OR REPLACE FUNCTION "VORNA"."PKG_VORNA.GET_NO_DELETE"() RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT "NO_DELETE"::bigint FROM "VORNA"."DIREITO_USUARIO"
   WHERE upper("USUARIO") = upper("VORNA"."PKG_VORNA.GET_USUARIO"());
$$;

-- National-language settings of a Brazilian session.
CREATE OR REPLACE FUNCTION "VORNA"."SET_NLS_PARAMETERS"() RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('vorna.nls_date_format', 'DD/MM/YYYY', false),
         set_config('vorna.nls_numeric_characters', ',.', false),
         set_config('vorna.nls_language', 'BRAZILIAN PORTUGUESE', false),
         set_config('vorna.nls_territory', 'BRAZIL', false);
$$;

-- Server clock: the offset is kept in VORNA.RELOGIO_SERVIDOR and applied to the session.
CREATE OR REPLACE FUNCTION "VORNA"."SET_RELOGIO_SERVIDOR"(p_segundos numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v numeric := coalesce(p_segundos, 0);
BEGIN
  IF abs(v) > 36525 * 86400::numeric THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-20003: Deslocamento do relógio do servidor fora do limite.';
  END IF;
  INSERT INTO "VORNA"."RELOGIO_SERVIDOR" ("ID_RELOGIO", "OFFSET_SEGUNDOS") VALUES (1, v)
    ON CONFLICT ("ID_RELOGIO") DO UPDATE SET "OFFSET_SEGUNDOS" = EXCLUDED."OFFSET_SEGUNDOS";
  PERFORM set_config('vorna.sysdate_offset', v::text, false);
END;
$$;

-- Applies the stored offset to the session (an offset out of range is not applied).
CREATE OR REPLACE FUNCTION "VORNA"."APLICA_RELOGIO_SERVIDOR"() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v numeric;
BEGIN
  SELECT "OFFSET_SEGUNDOS" INTO v FROM "VORNA"."RELOGIO_SERVIDOR" WHERE "ID_RELOGIO" = 1;
  IF v IS NOT NULL AND abs(v) <= 36525 * 86400::numeric THEN
    PERFORM set_config('vorna.sysdate_offset', v::text, false);
  END IF;
END;
$$;

-- SET ROLE name IDENTIFIED BY password: PBKDF2-HMAC-SHA256 of the password with the stored
-- salt, compared with the stored hash. The password is neither kept nor logged.
CREATE OR REPLACE FUNCTION "VORNA"."PBKDF2_SHA256"(p_password bytea, p_salt bytea,
                                                   p_iteracoes integer) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  k bytea := p_password;
  ipad bytea;
  opad bytea;
  u bytea;
  t bit(256);
BEGIN
  IF length(k) > 64 THEN k := sha256(k); END IF;
  k := k || decode(repeat('00', 64 - length(k)), 'hex');
  ipad := k;
  opad := k;
  FOR i IN 0..63 LOOP
    ipad := set_byte(ipad, i, get_byte(k, i) # 54);
    opad := set_byte(opad, i, get_byte(k, i) # 92);
  END LOOP;
  -- One block: the derived key is 32 bytes, the size of a SHA-256 output.
  u := sha256(opad || sha256(ipad || p_salt || '\x00000001'::bytea));
  t := ('x' || encode(u, 'hex'))::bit(256);
  FOR i IN 2..p_iteracoes LOOP
    u := sha256(opad || sha256(ipad || u));
    t := t # ('x' || encode(u, 'hex'))::bit(256);
  END LOOP;
  RETURN substr(varbit_send(t), 5);
END;
$$;

CREATE OR REPLACE FUNCTION "VORNA"."SET_ROLE_CHECKED"(p_role text, p_senha text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  r record;
  papel text := upper(p_role);
  calculado text;
BEGIN
  SELECT "SALT", "ITERACOES", "HASH" INTO r FROM "VORNA"."SENHA_ROLE"
   WHERE "ROLE" = upper(p_role);
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01919: role ''' || papel || ''' does not exist';
  END IF;
  IF r."ITERACOES" > 0 AND length(r."HASH") = 64 AND p_senha IS NOT NULL THEN
    calculado := encode("VORNA"."PBKDF2_SHA256"(convert_to(p_senha, 'UTF8'),
                                                decode(r."SALT", 'hex'),
                                                r."ITERACOES"::integer), 'hex');
  END IF;
  IF calculado IS NULL OR calculado <> lower(r."HASH") THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-01979: missing or invalid password for role ''' || papel || '''';
  END IF;
  PERFORM set_config('vorna.role', papel, false);
END;
$$;

-- Errors: the user text of a raw database error.
CREATE OR REPLACE FUNCTION "VORNA"."PKG_ERRO.MENSAGEM_ERRO"(p_raw text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  brancos constant text := E' \t\n\r\f\v';
  raw text := coalesce(p_raw, '');
  padrao text;
  t text;
  m text[];
  numero integer;
  resto text;
  fim integer;
BEGIN
  SELECT "MENSAGEM" INTO padrao FROM "VORNA"."MENSAGEM_ERRO" WHERE "CHAVE" = 'PADRAO';
  padrao := coalesce(padrao,
    'Não foi possível concluir a operação no banco de dados.' || E'\n' ||
    'Se o problema persistir, entre em contato com o suporte e informe a mensagem ' ||
    'técnica (botão direito do mouse sobre esta mensagem).');
  IF btrim(raw, brancos) = '' THEN RETURN padrao; END IF;

  m := regexp_match(raw, '\(([A-Za-z0-9_$#]+)\.([A-Za-z0-9_$#.]+)\)');
  IF m IS NOT NULL THEN
    SELECT "MENSAGEM" INTO t FROM "VORNA"."MENSAGEM_ERRO" WHERE "CHAVE" = m[1] || '.' || m[2];
    IF t IS NOT NULL THEN RETURN t; END IF;
    SELECT "MENSAGEM" INTO t FROM "VORNA"."MENSAGEM_ERRO" WHERE "CHAVE" = m[2];
    IF t IS NOT NULL THEN RETURN t; END IF;
  END IF;

  m := regexp_match(raw, 'ORA-([0-9]{5})');
  IF m IS NULL THEN RETURN btrim(raw, brancos); END IF;
  SELECT "MENSAGEM" INTO t FROM "VORNA"."MENSAGEM_ERRO" WHERE "CHAVE" = 'ORA-' || m[1];
  IF t IS NOT NULL THEN RETURN t; END IF;

  numero := m[1]::integer;
  IF numero BETWEEN 20000 AND 20999 THEN
    resto := substr(raw, strpos(raw, 'ORA-' || m[1]) + 9);
    IF left(resto, 1) = ':' THEN resto := substr(resto, 2); END IF;
    fim := strpos(resto, 'ORA-');
    IF fim > 0 THEN resto := left(resto, fim - 1); END IF;
    resto := btrim(resto, brancos);
    IF resto <> '' THEN RETURN resto; END IF;
  END IF;
  RETURN padrao;
END;
$$;

-- Accounting integration. A failed posting keeps its invoice pending for the session until
-- GRAVA_INCONSISTENCIA records it or ZERA_INCONSISTENCIA forgets it. The failure rolls back
-- the statement, so the pending invoices are kept as session-level shared advisory locks
-- (which survive a rollback, like a package variable): class 0x564F0000 + the high bits of
-- the invoice key, object the low 31 bits.
CREATE OR REPLACE FUNCTION "VORNA_FIS"."PKG_CONTABIL.INCONSISTENCIAS_NOTA"(p_seq numeric)
RETURNS TABLE (codigo_empresa numeric, data timestamp, chave numeric, especie text,
               documento text, descricao text)
LANGUAGE sql STABLE AS $$
  SELECT * FROM (
    SELECT N."CODIGO_EMPRESA", N."DATA_EMISSAO"::timestamp, N."SEQUENCIAL_NOTA_SAIDA",
           'NOTA FISCAL SAIDA'::text, N."NOTA_SAIDA"::bigint::text,
           'Produto ' || P."CODIGO_PRODUTO"::bigint || ' - ' || P."DESCRICAO" ||
             ' sem conta contábil de receita cadastrada.'
      FROM "VORNA_MAT"."NOTA_SAIDA" N
      JOIN (SELECT DISTINCT P."CODIGO_PRODUTO", P."DESCRICAO"
              FROM "VORNA_VEN"."ITEM_SAIDA_PRODUTO" I
              JOIN "VORNA_VEN"."PRODUTO" P ON P."SEQUENCIAL_PRODUTO" = I."SEQUENCIAL_PRODUTO"
             WHERE I."SEQUENCIAL_NOTA_SAIDA" = p_seq AND P."CONTA_CONTABIL" IS NULL) P ON true
     WHERE N."SEQUENCIAL_NOTA_SAIDA" = p_seq
     ORDER BY P."CODIGO_PRODUTO") produtos
  UNION ALL
  SELECT * FROM (
    SELECT N."CODIGO_EMPRESA", T."DATA_VENCIMENTO"::timestamp, N."SEQUENCIAL_NOTA_SAIDA",
           'TITULO A RECEBER'::text, T."NUMERO_TITULO"::text,
           'Título ' || T."NUMERO_TITULO" ||
             ' sem espécie de cobrança: conta de contrapartida não definida.'
      FROM "VORNA_MAT"."NOTA_SAIDA" N
      JOIN "VORNA_FIN"."RELACIONAMENTO_TITULO_RECEBER" R
        ON R."SEQUENCIAL_NOTA_SAIDA" = N."SEQUENCIAL_NOTA_SAIDA"
      JOIN "VORNA_FIN"."TITULO_RECEBER" T
        ON T."SEQUENCIAL_TITULO_RECEBER" = R."SEQUENCIAL_TITULO_RECEBER"
     WHERE N."SEQUENCIAL_NOTA_SAIDA" = p_seq AND T."ID_ESPECIE_COBRANCA" IS NULL
     ORDER BY T."NUMERO_TITULO") titulos;
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"()
RETURNS TABLE (seq numeric, classe integer, objeto integer)
LANGUAGE sql STABLE AS $$
  SELECT ((classid::bigint - 1448017920) * 2147483648 + objid::bigint)::numeric,
         classid::bigint::integer, objid::bigint::integer
    FROM pg_locks
   WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND objsubid = 2
     AND mode = 'ShareLock' AND classid::bigint BETWEEN 1448017920 AND 1448017920 + 65535;
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"()
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  p record;
BEGIN
  FOR p IN SELECT * FROM "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"() LOOP
    PERFORM pg_advisory_unlock_shared(p.classe, p.objeto);
  END LOOP;
END;
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"()
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  p record;
BEGIN
  FOR p IN SELECT * FROM "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"() ORDER BY seq LOOP
    INSERT INTO "VORNA_FIS"."INCONSISTENCIA_CONTABILIZACAO"
           ("CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO")
    SELECT * FROM "VORNA_FIS"."PKG_CONTABIL.INCONSISTENCIAS_NOTA"(p.seq);
  END LOOP;
  PERFORM "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"();
END;
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."PKG_CONTABIL.CONTABILIZA"(p_seq numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_seq bigint;
  numero text;
BEGIN
  IF p_seq IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-20002: Nota fiscal não informada.';
  END IF;
  v_seq := round(p_seq);
  SELECT "NOTA_SAIDA"::bigint::text INTO numero FROM "VORNA_MAT"."NOTA_SAIDA"
   WHERE "SEQUENCIAL_NOTA_SAIDA" = v_seq;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-20002: Nota fiscal de sequencial ' || v_seq || ' não encontrada.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM "VORNA_FIS"."PKG_CONTABIL.INCONSISTENCIAS_NOTA"(v_seq)) THEN
    RETURN;
  END IF;
  IF v_seq < 0 OR v_seq >= 2147483648 * 65536 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO001',
      MESSAGE = 'ORA-20002: Nota fiscal de sequencial ' || v_seq || ' fora do limite.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM "VORNA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"() p
                  WHERE p.seq = v_seq) THEN
    PERFORM pg_advisory_lock_shared((1448017920 + v_seq / 2147483648)::integer,
                                    (v_seq % 2147483648)::integer);
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'VO001',
    MESSAGE = 'ORA-20001: CTB_ONLINE - Inconsistências na contabilização on-line da nota ' ||
              'fiscal ' || numero || '. Verifique as inconsistências registradas.';
END;
$$;

-- Invoice taxes: ICMS of the taxed items, grouped by nature of operation and rate.
CREATE OR REPLACE FUNCTION "VORNA_FIS"."ICMS_NOTA"(p_seq numeric,
                                                   OUT base numeric, OUT valor numeric,
                                                   OUT aliquotas integer, OUT aliquota numeric)
LANGUAGE sql STABLE AS $$
  SELECT round(coalesce(sum(g.base), 0), 2), round(coalesce(sum(round(g.base * g.taxa / 100, 2)), 0), 2),
         count(DISTINCT g.taxa)::integer, min(g.taxa)
    FROM (SELECT "ALIQUOTA_ICMS" AS taxa, round(sum("VALOR_TOTAL"), 2) AS base
            FROM "VORNA_VEN"."ITEM_SAIDA_PRODUTO"
           WHERE "SEQUENCIAL_NOTA_SAIDA" = round(p_seq) AND "ALIQUOTA_ICMS" > 0
           GROUP BY "SEQUENCIAL_NATUREZA", "ALIQUOTA_ICMS") g;
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."BASE_ICMS"(p_seq numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT i.base FROM "VORNA_FIS"."ICMS_NOTA"(p_seq) i
   WHERE EXISTS (SELECT 1 FROM "VORNA_MAT"."NOTA_SAIDA"
                  WHERE "SEQUENCIAL_NOTA_SAIDA" = round(p_seq));
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."VALOR_ICMS"(p_seq numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT i.valor FROM "VORNA_FIS"."ICMS_NOTA"(p_seq) i
   WHERE EXISTS (SELECT 1 FROM "VORNA_MAT"."NOTA_SAIDA"
                  WHERE "SEQUENCIAL_NOTA_SAIDA" = round(p_seq));
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIS"."ALIQUOTA_ICMS"(p_seq numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN i.base <= 0 THEN 0
              WHEN i.aliquotas = 1 THEN i.aliquota
              ELSE round(i.valor / i.base * 100, 2) END
    FROM "VORNA_FIS"."ICMS_NOTA"(p_seq) i
   WHERE EXISTS (SELECT 1 FROM "VORNA_MAT"."NOTA_SAIDA"
                  WHERE "SEQUENCIAL_NOTA_SAIDA" = round(p_seq));
$$;

-- Nature of operation of an invoice.
CREATE OR REPLACE FUNCTION "VORNA_VEN"."CODIGO_NATUREZA"(p_seq numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT N."CODIGO_NATUREZA"::text FROM "VORNA_MAT"."NOTA_SAIDA" NS
    JOIN "VORNA_VEN"."NATUREZA_OPERACAO" N ON N."SEQUENCIAL_NATUREZA" = NS."SEQUENCIAL_NATUREZA"
   WHERE NS."SEQUENCIAL_NOTA_SAIDA" = round(p_seq);
$$;

CREATE OR REPLACE FUNCTION "VORNA_VEN"."DESCRICAO_NATUREZA"(p_seq numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT N."DESCRICAO"::text FROM "VORNA_MAT"."NOTA_SAIDA" NS
    JOIN "VORNA_VEN"."NATUREZA_OPERACAO" N ON N."SEQUENCIAL_NATUREZA" = NS."SEQUENCIAL_NATUREZA"
   WHERE NS."SEQUENCIAL_NOTA_SAIDA" = round(p_seq);
$$;

-- Receivables.
CREATE OR REPLACE FUNCTION "VORNA_FIN"."PKG_TITULO_RECEBER.VALOR_RECEBIDO"(p_seq numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(coalesce((SELECT sum(B."VALOR") FROM "VORNA_FIN"."BAIXA_TITULO_RECEBER" B
                          WHERE B."SEQUENCIAL_TITULO_RECEBER" = round(p_seq)), 0), 2)
    FROM "VORNA_FIN"."TITULO_RECEBER" T
   WHERE T."SEQUENCIAL_TITULO_RECEBER" = round(p_seq);
$$;

CREATE OR REPLACE FUNCTION "VORNA_FIN"."PKG_TITULO_RECEBER.VALOR_ABERTO"(p_seq numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT greatest(round(T."VALOR" - "VORNA_FIN"."PKG_TITULO_RECEBER.VALOR_RECEBIDO"(p_seq), 2), 0)
    FROM "VORNA_FIN"."TITULO_RECEBER" T
   WHERE T."SEQUENCIAL_TITULO_RECEBER" = round(p_seq);
$$;

-- Due dates of an invoice's receivables (its own, or its order's when the receivable names
-- no invoice), "DD/MM/YY" joined by blanks, earliest first.
CREATE OR REPLACE FUNCTION "VORNA_FIN"."PKG_TITULO_RECEBER.DATAS_VENCIMENTO"(p_seq numeric)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT nullif(string_agg(d.texto, ' ' ORDER BY d.vencimento), '')
    FROM (SELECT DISTINCT to_char(T."DATA_VENCIMENTO", 'DD/MM/YY') AS texto,
                 T."DATA_VENCIMENTO" AS vencimento
            FROM "VORNA_FIN"."RELACIONAMENTO_TITULO_RECEBER" R
            JOIN "VORNA_FIN"."TITULO_RECEBER" T
              ON T."SEQUENCIAL_TITULO_RECEBER" = R."SEQUENCIAL_TITULO_RECEBER"
            JOIN "VORNA_MAT"."NOTA_SAIDA" N ON N."SEQUENCIAL_NOTA_SAIDA" = round(p_seq)
           WHERE R."SEQUENCIAL_NOTA_SAIDA" = N."SEQUENCIAL_NOTA_SAIDA"
              OR (R."SEQUENCIAL_NOTA_SAIDA" IS NULL AND
                  R."SEQUENCIAL_PEDIDO" = N."SEQUENCIAL_PEDIDO")) d;
$$;
