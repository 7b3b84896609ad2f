-- Statements that the invoice module runs on the host's database. Each follows a
-- "-- name:" line and ends at a line holding only "/". The test prepares and runs every
-- one of them on a freshly created demo database. The invoice list itself is
-- tests/sql/data/invoice_list.sql, shared with the dialect test and the benchmarks.

-- name: session rows
select * from vorna.vorna_session where name like '*BDE*%' order by n_value
/
-- name: session rows delete
delete vorna.vorna_session where name like '*BDE*%'
/
-- name: nls parameters
BEGIN VORNA.SET_NLS_PARAMETERS; END;
/
-- name: set company
BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;
/
-- name: company name
select RAZAO_SOCIAL NOME from VORNA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
/
-- name: company logo
SELECT LOGOTIPO FROM VORNA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = VORNA.PKG_VORNA.GET_EMPRESA
/
-- name: key lookup company
SELECT Razao_Social FROM VORNA_FIS.Empresa WHERE Codigo_Empresa = :1
/
-- name: key lookup customer
SELECT Razao_Social FROM VORNA_FIN.CLIENTE WHERE Codigo_Cliente = :1
/
-- name: key lookup with condition
SELECT Razao_Social FROM VORNA_FIN.CLIENTE WHERE Codigo_Cliente = :1
AND (ATIVO = 1)
/
-- name: configuration billing method
SELECT calculo_faturamento FROM VORNA.CONFIG_VORNA
/
-- name: configuration return entry
SELECT ENTRADA_DEVOLUCAO FROM VORNA.CONFIG_VORNA
/
-- name: current company
select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual
/
-- name: server clock
SELECT SYSDATE "Data" FROM DUAL
/
-- name: company activity
SELECT RAMO_ATIVIDADE FROM VORNA_FIS.EMPRESA 
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA 
/
-- name: error text
select vorna.pkg_erro.mensagem_erro(:1) mensagem from dual
/
-- name: record inconsistencies
BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
/
-- name: clear inconsistencies
BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
/
-- name: inconsistency viewer
select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from vorna_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
 
/
-- name: user rights
SELECT NVL(vorna.pkg_vorna.get_NO_INSERT,0) NO_INSERT, NVL(vorna.pkg_vorna.get_NO_UPDATE,0) NO_UPDATE, NVL(vorna.pkg_vorna.get_NO_DELETE,0) NO_DELETE from DUAL
/
-- name: refresh without change
UPDATE DUAL SET DUMMY = DUMMY
/
-- name: company lookup
SELECT * FROM (
SELECT /*PRG#4304*/ Razao_Social "Razão Social", Codigo_Empresa "Código"   FROM VORNA_FIS.Empresa  WHERE Razao_Social like :wordsearch
)
/* Clausula WHERE */
/* Clausula ORDER BY */
/
-- name: customer lookup
SELECT /*PRG#4304*/ Codigo_CLIENTE "Código",razao_social "Razão Social" 
FROM VORNA_FIN.Cliente
WHERE razao_social like :wordsearch 
/
-- name: lookup with search line
SELECT * FROM (
SELECT /*PRG#4304*/ Codigo_CLIENTE "Código",razao_social "Razão Social" FROM VORNA_FIN.Cliente WHERE razao_social like :wordsearch 
)
/* Clausula WHERE */
WHERE Upper("Razão Social") LIKE '%MERCADO%'
/* Clausula ORDER BY */
ORDER BY "Código"
/
-- name: invoice lines
SELECT /*PRG#4306*/ * FROM(
SELECT * FROM (
SELECT CODIGO_PRODUTO, NOME_PRODUTO, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA, ALIQUOTA_ICMS,
       CODIGO_SITUACAO_TRIBUTARIA, SUM(QUANTIDADE) QUANTIDADE, SUM(PESO) PESO,
       SUM(VALOR_UNITARIO) VALOR_UNITARIO, SUM(DESCONTO) DESCONTO,
       SUM(VALOR_TOTAL_PRODUTO) VALOR_TOTAL_PRODUTO, SUM(QTDE_ESTORNADA) QTDE_ESTORNADA,
       DESCRICAO_UNIDADE, SEQUENCIAL_LINHA
  FROM (
SELECT item_saida_produto.quantidade, item_saida_produto.peso, item_saida_produto.valor_unitario,
       item_saida_produto.desconto, produto.codigo_produto,
       '('||trim(grupo_icms.codigo_grupo_icms)||')'||decode(produto_p.substituicao_pis_cofins,0,' ','*')||produto.descricao_faturamento || '   ' || produto.embalagem nome_produto,
       classificacao_fiscal.codigo_classificacao classificacao_fiscal,
       produto_p.codigo_situacao_tributaria, produto.codigo_unidade_medida,
       item_saida_produto.aliquota_icms,
       round (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) - (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) * (item_saida_produto.desconto/100)),2) valor_total_produto,
       0 qtde_estornada, unidade_medida.descricao descricao_unidade, produto.sequencial_linha
  FROM vorna_ven.item_saida_produto, vorna_ven.produto, vorna_ven.produto produto_p,
       vorna_fis.classificacao_fiscal, vorna_fis.grupo_icms, vorna_mat.unidade_medida
 WHERE item_saida_produto.sequencial_nota_saida = :sequencial_nota
   AND produto.sequencial_produto = item_saida_produto.sequencial_produto
   AND produto_p.sequencial_material = produto.sequencial_material
   AND produto_p.quantidade_caixa = 1
   AND classificacao_fiscal.id_classificacao_fiscal(+) = produto_p.id_classificacao_fiscal
   AND grupo_icms.sequencial_grupo_icms(+) = produto.sequencial_grupo_icms
   AND unidade_medida.codigo_unidade_medida(+) = produto.codigo_unidade_medida
UNION ALL
SELECT 0, 0, 0, 0, produto.codigo_produto,
       '('||trim(grupo_icms.codigo_grupo_icms)||')'||decode(produto_p.substituicao_pis_cofins,0,' ','*')||produto.descricao_faturamento || '   ' || produto.embalagem,
       classificacao_fiscal.codigo_classificacao, produto_p.codigo_situacao_tributaria,
       produto.codigo_unidade_medida, item_grupo_icms.aliquota, 0,
       item_boletim_ocorrencia.quantidade, unidade_medida.descricao, produto.sequencial_linha
  FROM VORNA_VEN.BOLETIM_OCORRENCIA, VORNA_VEN.ITEM_BOLETIM_OCORRENCIA, vorna_ven.produto,
       vorna_ven.produto produto_p, vorna_mat.material, vorna_fis.classificacao_fiscal,
       vorna_fis.grupo_icms, vorna_fis.item_grupo_icms, vorna_fis.estado, vorna_fin.cliente,
       vorna_mat.nota_saida, vorna_mat.unidade_medida
 WHERE BOLETIM_OCORRENCIA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota
   AND ITEM_BOLETIM_OCORRENCIA.ID_BOLETIM_OCORRENCIA = BOLETIM_OCORRENCIA.ID_BOLETIM_OCORRENCIA
   AND nota_saida.sequencial_nota_saida = BOLETIM_OCORRENCIA.SEQUENCIAL_NOTA_SAIDA
   AND produto.sequencial_produto = ITEM_BOLETIM_OCORRENCIA.sequencial_produto
   AND material.sequencial_material = produto.sequencial_material
   AND produto_p.sequencial_material = produto.sequencial_material
   AND produto_p.quantidade_caixa = 1
   AND produto_p.codigo_unidade_medida = material.codigo_unidade_medida
   AND classificacao_fiscal.id_classificacao_fiscal(+) = produto_p.id_classificacao_fiscal
   AND grupo_icms.sequencial_grupo_icms(+) = produto.sequencial_grupo_icms
   AND cliente.codigo_cliente(+) = nota_saida.codigo_cliente
   AND estado.uf(+) = cliente.uf
   AND item_grupo_icms.sequencial_grupo_icms(+) = produto.sequencial_grupo_icms
   AND item_grupo_icms.codigo_regiao_uf(+) = estado.codigo_regiao_uf
   AND item_grupo_icms.sequencial_categoria_pedido(+) = nota_saida.sequencial_categoria_pedido
   AND unidade_medida.codigo_unidade_medida(+) = produto.codigo_unidade_medida
) LINHAS
 GROUP BY CODIGO_PRODUTO, NOME_PRODUTO, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA, ALIQUOTA_ICMS,
          CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO_UNIDADE, SEQUENCIAL_LINHA
 ORDER BY DESCRICAO_UNIDADE, SEQUENCIAL_LINHA, CODIGO_PRODUTO
) PRODUTOS
UNION ALL
SELECT DISTINCT NULL, ('Desconto de ' || MAX(ITEM_GRUPO_ICMS.ALIQUOTA) || '% (Art. 84 do anexo I do RICMS)'),
       NULL, NULL, NULL, NULL, 0, 0, nvl(MAX(nota_saida_desconto.percentual),0), 0,
       MAX(nota_saida_desconto.valor), 0, NULL, NULL
  FROM vorna_mat.nota_saida, vorna_ven.categoria_pedido, vorna_fin.cliente, vorna_fis.estado,
       vorna_mat.nota_saida_desconto, vorna_ven.item_saida_produto, vorna_ven.produto,
       vorna_fis.item_grupo_icms
 WHERE nota_saida.sequencial_nota_saida = :sequencial_nota
   AND categoria_pedido.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
   AND categoria_pedido.valida_suframa = 1
   AND cliente.codigo_cliente = nota_saida.codigo_cliente
   AND cliente.suframa IS NOT NULL
   AND cliente.data_validade_suframa >= nota_saida.data_emissao
   AND estado.uf = cliente.uf
   AND nota_saida_desconto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   AND nota_saida_desconto.tipo = 'SF'
   AND item_saida_produto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   AND produto.sequencial_produto = item_saida_produto.sequencial_produto
   AND item_grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   AND item_grupo_icms.codigo_regiao_uf = estado.codigo_regiao_uf
   AND item_grupo_icms.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
HAVING COUNT(*) > 0
UNION ALL
SELECT NULL, decode(tipo, 'PR', 'Desconto Promocional', 'ES', 'Desconto Especial', 'CO', 'Desconto Concedido', 'TR', 'Desconto Promocional **' ,''),
       NULL, NULL, NULL, NULL, 0, 0, nvl(percentual,0), 0, valor, 0, NULL, NULL
  FROM vorna_mat.nota_saida_desconto
 WHERE sequencial_nota_saida = :sequencial_nota
   AND tipo <> 'SF'
UNION ALL
SELECT * FROM (
SELECT produto.codigo_produto, substr(item_nota_servico.descricao, 1, 250),
       classificacao_fiscal.codigo_classificacao, item_nota_servico.codigo_unidade_medida, 0,
       item_nota_servico.codigo_situacao_tributaria, item_nota_servico.quantidade,
       item_nota_servico.peso, item_nota_servico.valor_unitario, 0,
       item_nota_servico.valor_total, 0, NULL, NULL
  FROM vorna_mat.item_nota_servico, vorna_ven.produto, vorna_fis.classificacao_fiscal
 WHERE item_nota_servico.sequencial_nota_saida = :sequencial_nota
   AND produto.sequencial_produto(+) = item_nota_servico.sequencial_produto
   AND classificacao_fiscal.id_classificacao_fiscal(+) = produto.id_classificacao_fiscal
 ORDER BY item_nota_servico.descricao
) SERVICOS
)
/
-- name: invoice receivables
SELECT /*PRG#4306*/ v.*, remessa.numero_remessa, remessa.data_envio data_envio_remessa
  FROM (
SELECT t.data_emissao, t.valor, t.numero_titulo, t.numero_titulo_banco, t.codigo_tipo_baixa,
       t.data_baixa, e.codigo_especie, t.data_vencimento,
       vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
       vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
       c.descricao descricao_especie_cobranca,
       (SELECT i.sequencial_remessa FROM vorna_fin.instrucao_titulo i WHERE i.sequencial_instrucao_receber = (SELECT MAX(i2.sequencial_instrucao_receber) FROM vorna_fin.instrucao_titulo i2 WHERE i2.sequencial_titulo_receber = t.sequencial_titulo_receber AND i2.sequencial_remessa IS NOT NULL)) sequencial_remessa
  FROM vorna_fin.titulo_receber t, vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c,
       vorna_fin.relacionamento_titulo_receber r, vorna.config_vorna cfg
 WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
   AND e.id_especie_titulo = t.id_especie_titulo
   AND c.id_especie_cobranca(+) = t.id_especie_cobranca
   AND r.sequencial_pedido = :sequencial_pedido
   AND cfg.calculo_faturamento = 'METODO_D'
UNION ALL
SELECT t.data_emissao, t.valor, t.numero_titulo, t.numero_titulo_banco, t.codigo_tipo_baixa,
       t.data_baixa, e.codigo_especie, t.data_vencimento,
       vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber),
       vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber),
       c.descricao,
       (SELECT i.sequencial_remessa FROM vorna_fin.instrucao_titulo i WHERE i.sequencial_instrucao_receber = (SELECT MAX(i2.sequencial_instrucao_receber) FROM vorna_fin.instrucao_titulo i2 WHERE i2.sequencial_titulo_receber = t.sequencial_titulo_receber AND i2.sequencial_remessa IS NOT NULL))
  FROM vorna_fin.titulo_receber t, vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c,
       vorna_fin.relacionamento_titulo_receber r, vorna_mat.nota_saida n, vorna.config_vorna cfg
 WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
   AND e.id_especie_titulo = t.id_especie_titulo
   AND c.id_especie_cobranca(+) = t.id_especie_cobranca
   AND r.sequencial_pedido = :sequencial_pedido
   AND n.sequencial_nota_saida = :sequencial_nota_saida
   AND n.sequencial_pedido = r.sequencial_pedido
   AND TRIM(substr(T.numero_titulo, 1, length(T.numero_titulo)-2)) = TO_CHAR(N.nota_saida)
   AND cfg.calculo_faturamento = 'METODO_B'
UNION ALL
SELECT t.data_emissao, t.valor, t.numero_titulo, t.numero_titulo_banco, t.codigo_tipo_baixa,
       t.data_baixa, e.codigo_especie, t.data_vencimento,
       vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber),
       vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber),
       c.descricao,
       (SELECT i.sequencial_remessa FROM vorna_fin.instrucao_titulo i WHERE i.sequencial_instrucao_receber = (SELECT MAX(i2.sequencial_instrucao_receber) FROM vorna_fin.instrucao_titulo i2 WHERE i2.sequencial_titulo_receber = t.sequencial_titulo_receber AND i2.sequencial_remessa IS NOT NULL))
  FROM vorna_fin.titulo_receber t, vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c,
       vorna_fin.relacionamento_titulo_receber r, vorna_mat.nota_saida n, vorna.config_vorna cfg
 WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
   AND e.id_especie_titulo = t.id_especie_titulo
   AND c.id_especie_cobranca(+) = t.id_especie_cobranca
   AND n.sequencial_nota_saida = :sequencial_nota_saida
   AND NVL(r.sequencial_pedido, n.sequencial_pedido)               = n.sequencial_pedido
   AND NVL(r.sequencial_nota_saida, n.sequencial_nota_saida)       = n.sequencial_nota_saida
   AND cfg.calculo_faturamento NOT IN ('METODO_D', 'METODO_B')
) v, vorna_fin.remessa remessa
 WHERE remessa.sequencial_remessa(+) = v.sequencial_remessa
 ORDER BY v.data_emissao
/
-- name: printout invoice
select /*PRG#4307*/ nota_saida.sequencial_nota_saida,
       nota_saida.nota_saida, nota_saida.data_saida, nota_saida.data_emissao,
       nota_saida.total_produtos, nota_saida.valor_total, nota_saida.frete,
       nota_saida.quantidade_volumes, nota_saida.especie_volumes, nota_saida.marca,
       nota_saida.sequencial_romaneio, nota_saida.peso_bruto, nota_saida.peso_liquido,
       decode(cliente.codigo_cliente, null, 'Fornecedor :', 'Cliente :') Label_cliente_fornecedor,
       nvl(cliente.razao_social, fornecedor.razao_social) razao_cliente_fornecedor,
       nvl(cliente.cgc, fornecedor.cgc) cgc_cliente_fornecedor,
       nvl(cliente.inscricao_estadual, fornecedor.inscricao_estadual) inscricao_cliente_fornecedor,
       decode(cliente.endereco,null,fornecedor.endereco ||' '|| fornecedor.numero,cliente.endereco ||' '|| cliente.numero) endereco_cliente_fornecedor,
       nvl(cliente.bairro, fornecedor.bairro) bairro_cliente_fornecedor,
       nvl(cliente.cep, fornecedor.cep) cep_cliente_fornecedor,
       nvl(cliente.cidade||' - '||cliente.uf, fornecedor.cidade||' - '||fornecedor.uf) cidade_uf_cliente_fornecedor,
       nvl(cliente.fone, fornecedor.fone) fone_cliente_fornecedor,
       transportadora.razao_social razao_social_transportadora,
       transportadora.endereco ||' '|| transportadora.numero endereco_transportadora,
       transportadora.cidade||' - '||transportadora.uf cidade_uf_transportadora,
       transportadora.cgc cgc_tranportadora,
       transportadora.inscricao_estadual inscricao_estadual_transp,
       nvl(transportadora.placa_veiculo, romaneio.placa_veiculo) placa_veiculo,
       pedido.numero_pedido,
       representante.codigo_representante || ' - ' || representante.nome_fantasia || ' ' || representante.fone agente,
       especie_cobranca.descricao descricao_especie_cobranca,
       trim(substr(vorna_ven.codigo_natureza(nota_saida.sequencial_nota_saida),1,10)||' - '||substr(vorna_ven.descricao_natureza(nota_saida.sequencial_nota_saida),1,30)) natureza_operacao,
       vorna_fis.base_icms(nota_saida.sequencial_nota_saida) base_icms,
       vorna_fis.valor_icms(nota_saida.sequencial_nota_saida) imposto_icms,
       decode(setor_entrega.codigo_setor_entrega, null, '', setor_entrega.codigo_setor_entrega || ' - ' || setor_entrega.descricao) descricao_setor_entega,
       decode(funcionario.codigo_funcionario, null, '', funcionario.codigo_funcionario  || ' - ' || funcionario.nome) descricao_motorista
  from vorna_fin.cliente, vorna_mat.fornecedor, vorna_ven.transportadora, vorna_mat.nota_saida,
       vorna_ven.pedido, vorna_fin.representante, vorna_fin.especie_cobranca,
       vorna_ven.romaneio, vorna_ven.setor_entrega, vorna_rh.funcionario
 where nota_saida.sequencial_nota_saida   = :sequencial_nota_saida
   and nota_saida.sequencial_nota_saida > 0
   and romaneio.codigo_motorista = funcionario.codigo_funcionario (+)
   and romaneio.id_setor_entrega = setor_entrega.id_setor_entrega (+)
   and romaneio.sequencial_romaneio(+) = nota_saida.sequencial_romaneio
   and cliente.codigo_cliente(+) = nota_saida.codigo_cliente
   and fornecedor.codigo_fornecedor(+) = nota_saida.codigo_fornecedor
   and transportadora.sequencial_transportadora(+) = nota_saida.sequencial_transportadora
   and pedido.sequencial_pedido(+) = nota_saida.sequencial_pedido
   and representante.codigo_representante(+) = pedido.codigo_representante
   and especie_cobranca.id_especie_cobranca(+) = pedido.id_especie_cobranca
/
-- name: printout receivables
SELECT /*PRG#4307*/ t.data_emissao,
       t.valor, t.numero_titulo, t.codigo_tipo_baixa, t.data_baixa, e.codigo_especie,
       t.data_vencimento,
       vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
       vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
       c.descricao descricao_especie_cobranca
  FROM vorna_fin.titulo_receber t, vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c,
       vorna_fin.relacionamento_titulo_receber r, vorna_mat.nota_saida n
 WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
   AND e.id_especie_titulo = t.id_especie_titulo
   AND c.id_especie_cobranca(+) = t.id_especie_cobranca
   AND r.sequencial_pedido = :sequencial_pedido
   AND n.sequencial_nota_saida = :sequencial_nota_saida
   AND TRIM(substr(t.numero_titulo, 1, length(t.numero_titulo)-2)) = to_char(n.nota_saida)
 ORDER BY t.data_emissao
/
-- name: printout lines
select /*PRG#4307*/ * from (
select * from (
select produto.codigo_produto,
       '('||trim(grupo_icms.codigo_grupo_icms)||')'||decode(produto_p.substituicao_pis_cofins,0,' ','*')||produto.descricao_faturamento || '   ' || produto.embalagem nome_produto,
       produto.codigo_unidade_medida, item_saida_produto.quantidade, item_saida_produto.peso,
       item_saida_produto.valor_unitario, item_saida_produto.desconto,
       round (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) - (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) * (item_saida_produto.desconto/100)),2) valor_total_produto,
       item_saida_produto.aliquota_icms, unidade_medida.descricao descricao_unidade, produto.sequencial_linha
  from vorna_ven.item_saida_produto, vorna_mat.nota_saida, vorna_ven.pedido, vorna_ven.produto,
       vorna_ven.produto produto_p, vorna_mat.material, vorna_fis.grupo_icms, vorna_mat.unidade_medida
 where item_saida_produto.sequencial_nota_saida = :sequencial_nota
   and nota_saida.sequencial_nota_saida = item_saida_produto.sequencial_nota_saida
   and pedido.sequencial_pedido(+) = nota_saida.sequencial_pedido
   and produto.sequencial_produto = item_saida_produto.sequencial_produto
   and material.sequencial_material = produto.sequencial_material
   and produto_p.sequencial_material = produto.sequencial_material
   and produto_p.quantidade_caixa = 1
   and produto_p.codigo_unidade_medida = material.codigo_unidade_medida
   and grupo_icms.sequencial_grupo_icms(+) = produto.sequencial_grupo_icms
   and unidade_medida.codigo_unidade_medida(+) = produto.codigo_unidade_medida
 order by unidade_medida.descricao, produto.sequencial_linha, produto.codigo_produto
) itens
union all
select null, 'Desconto de ' || max(item_grupo_icms.aliquota) || '% (Art. 84 do anexo I do RICMS)',
       null, 0, 0, nvl(max(nota_saida_desconto.percentual),0), 0, max(nota_saida_desconto.valor), 0, null, null
  from vorna_mat.nota_saida, vorna_ven.pedido, vorna_ven.categoria_pedido, vorna_fin.cliente,
       vorna_fis.estado, vorna_mat.nota_saida_desconto, vorna_ven.item_saida_produto,
       vorna_ven.produto, vorna_fis.item_grupo_icms
 where nota_saida.sequencial_nota_saida = :sequencial_nota
   and pedido.sequencial_pedido = nota_saida.sequencial_pedido
   and categoria_pedido.sequencial_categoria_pedido = pedido.sequencial_categoria_pedido
   and categoria_pedido.valida_suframa = 1
   and cliente.codigo_cliente = pedido.codigo_cliente
   and cliente.data_validade_suframa >= nota_saida.data_emissao
   and estado.uf = cliente.uf
   and nota_saida_desconto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   and nota_saida_desconto.tipo = 'SF'
   and item_saida_produto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   and produto.sequencial_produto = item_saida_produto.sequencial_produto
   and item_grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   and item_grupo_icms.codigo_regiao_uf = estado.codigo_regiao_uf
   and item_grupo_icms.sequencial_categoria_pedido = pedido.sequencial_categoria_pedido
having count(*) > 0
union all
select null, decode(tipo, 'PR', 'Desconto Promocional', 'ES', 'Desconto Especial', 'CO', 'Desconto Concedido', 'TR', 'Desconto Promocional **' ,''),
       null, 0, 0, nvl(percentual,0), 0, valor, 0, null, null
  from vorna_mat.nota_saida_desconto
 where sequencial_nota_saida = :sequencial_nota
   and tipo <> 'SF'
union all
select produto.codigo_produto, item_nota_servico.descricao, item_nota_servico.codigo_unidade_medida,
       item_nota_servico.quantidade, item_nota_servico.peso, item_nota_servico.valor_unitario, 0,
       item_nota_servico.valor_total, 0, null, null
  from vorna_mat.item_nota_servico, vorna_ven.produto
 where item_nota_servico.sequencial_nota_saida = :sequencial_nota
   and item_nota_servico.sequencial_item_nota_servico = produto.sequencial_produto(+)
)
/
-- name: incident reports
SELECT B.*,
       DECODE(B.TIPO,'ES','ESTORNO NF','PA','DEVOLUÇÃO PARCIAL','TR','TROCA MERCADORIA','CA','CANHOTO','ALTERAÇÃO FORMA PGTO') DESCRICAO_TIPO,
       H.CODIGO_HISTORICO_OCORRENCIA,
       H.DESCRICAO DESCRICAO_HISTORICO,
       DECODE(B.ESTOQUE_ATUALIZADO,0,'NÃO ATUALIZADO','ESTOQUE ATUALIZADO') DESCRICAO_ESTOQUE_ATUALIZADO,
       DECODE(B.TIPO,'ES',N.VALOR_TOTAL,'PA',B.DESCONTO,'TR',B.DESCONTO,'CA',0,'FO',B.DESCONTO) VALOR_DESCONTO,
       DECODE(B.TIPO,'PA',B.ACRESCIMO,'TR',B.ACRESCIMO,'FO',B.ACRESCIMO,0) VALOR_ACRESCIMO
  FROM VORNA_VEN.BOLETIM_OCORRENCIA B,
       VORNA_VEN.HISTORICO_OCORRENCIA H,
       VORNA_MAT.NOTA_SAIDA N
 WHERE B.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
   AND H.ID_HISTORICO_OCORRENCIA(+) = B.ID_HISTORICO_OCORRENCIA
   AND N.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA
 ORDER BY B.SEQUENCIAL_ROMANEIO
/
-- name: mirror header selection
SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA
  FROM VORNA_MAT.NOTA_SAIDA
 WHERE NOTA_SAIDA.CODIGO_EMPRESA > 0
 AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM VORNA.CLAUSULA_IN WHERE CHAVE = 1)
 ORDER BY NOTA_SAIDA.NOTA_SAIDA
/
-- name: guideline price table
SELECT /*PRG#7780*/ C.tabela_pauta  
  FROM vorna.config_vorna C
/
-- name: guideline price
 SELECT /*PRG#4492*/ I.preco 
   FROM vorna_ven.item_preco I 
  WHERE I.sequencial_produto      = :sequencial_produto 
    AND I.sequencial_tabela_preco = :sequencial_tabela_preco 
    AND I.preco                   > 0 
/
-- name: load driver
 SELECT /*PRG#7780*/ R.SEQUENCIAL_ROMANEIO, 
        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA 
   FROM VORNA_VEN.ROMANEIO R, 
        VORNA_RH.FUNCIONARIO F
  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO 
    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO 
/
-- name: fiscal classifications
 SELECT /*PRG#6197*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, 
        CF.CODIGO_NCM Classificacao_Fiscal 
   FROM Vorna_Fis.Classificacao_Fiscal CF, 
        VORNA_VEN.PRODUTO P, 
        VORNA_VEN.ITEM_SAIDA_PRODUTO NS 
  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal 
    AND P.Sequencial_Produto                = NS.Sequencial_Produto 
    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA 
/
