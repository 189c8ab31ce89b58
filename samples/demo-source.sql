-- The source of the sample sessions: two small tables in an SQLite database. Make it with
--   tarnwell source_dbtype=SQLite source_database=source.db target_dbtype=SQLite
--            target_database=target.db source_sql=demo-source.sql
create table customers(id integer primary key, name varchar(40), city varchar(40),
                       since date);
create index customers_name on customers(name);
insert into customers values (1, 'Harbour Supplies', 'Leith', '1998-03-14');
insert into customers values (2, 'Moor & Sons', 'Whitby', '2004-11-02');
insert into customers values (3, 'O''Neill Timber', null, '2012-06-30');
create table orders(id integer primary key, customer_id integer, placed timestamp,
                    amount varchar(40));
insert into orders values (100, 1, '2024-02-29 13:45:59', '1250.75');
insert into orders values (101, 1, '2024-03-01 08:00:00', '-12.5');
insert into orders values (102, 3, '2024-03-02 17:30:05', '99999999999999999999.99');
insert into orders values (103, 2, null, null);
